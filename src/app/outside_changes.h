#pragma once
// Changes other programs make to the open file. The editor remembers which
// file it last read or wrote and in which state (its identity); when the
// watcher has news or the window gains focus it looks again:
//  - a clean document reloads by itself, keeping the caret and the view;
//  - a document with unsaved changes asks whether to reload or keep its text;
//  - a file deleted or moved away leaves the document unsaved, so that
//    closing asks and saving writes it anew;
//  - a save over a file changed since it was read or written asks first.
// Our own saves never count as changes: their identity is remembered as
// they are written.
#include <optional>
#include <string>

#include "contracts/dialog_value.h"
#include "files/file_identity.h"

namespace tl {

class EditorApp;

struct DiskState {
  // The file at the document's path as last opened, saved or accepted;
  // absent without a path.
  std::optional<FileIdentity> known;
  // The file changed under a document with unsaved changes: what is on disk
  // now, while the question is open.
  struct Change {
    FileIdentity identity;
    std::string text;
  };
  std::optional<Change> question;
  // A save found the file changed: it waits for the answer. `then_pending`:
  // it was the unsaved-changes guard's save, whose action follows it.
  bool save_waiting = false;
  bool then_pending = false;
  // The answer was to save anyway: the next save writes without looking.
  bool save_confirmed = false;

  bool asking() const { return question || save_waiting; }
};

// The file at the document's path is ours as it stands (just opened or
// saved); watches it from now on.
void remember_file(EditorApp& app, const FileIdentity& identity);
// The document has no file any more (a new document).
void forget_file(EditorApp& app);
// Looks at the file when the watcher has news or the window gained focus.
void look_at_disk(EditorApp& app, bool focus_gained);
// Called by save before it writes: true when the file changed since we read
// or wrote it, in which case the save waits for the user's answer.
bool save_waits_for_answer(EditorApp& app);
// What the answers to the two questions do: ReloadFromDisk or KeepMine while
// `question` is open, SaveAnyway or DontSave while a save waits.
void answer_changed_file(EditorApp& app, DialogAction action);
void answer_save_over_changed(EditorApp& app, DialogAction action);

}  // namespace tl
