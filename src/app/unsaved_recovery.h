#pragma once
// EditorApp's side of the recovery journal: at start, the question about each
// text left behind by an editor that ended without closing; every frame, the
// journal of this window's own unsaved text (the rules are JournalKeeper's).
#include <deque>
#include <functional>
#include <optional>

#include "contracts/dialog_value.h"
#include "contracts/services.h"
#include "recovery/journal_files.h"
#include "recovery/journal_keeper.h"

namespace tl {

class EditorApp;

// The file dialogs, with the current text handed to the journal before each
// one blocks the frame: a termination signal that comes while a dialog is open
// is answered from the journal alone.
class DialogsKeepingText final : public FileDialogs {
 public:
  FileDialogs* inner = nullptr;
  std::function<void()> before;
  std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) override {
    before();
    return inner->choose_file_to_open(request);
  }
  std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) override {
    before();
    return inner->choose_file_to_save(request);
  }
  std::optional<std::string> take_failure() override { return inner->take_failure(); }
  PrintOutcome print(const PrintRequest& request) override {
    before();
    return inner->print(request);
  }
};

struct RecoveryOffer {
  ClaimedJournal claimed;
  JournalContents contents;
};

struct RecoveryState {
  explicit RecoveryState(JournalStore* store) : keeper(store) {}
  JournalKeeper keeper;
  std::deque<JournalCandidate> left_behind;  // still to ask about, not claimed yet
  std::optional<RecoveryOffer> offer;      // the question on screen
  int offer_frames = 0;                    // frames the question has been drawn in
  DialogsKeepingText dialogs;
};

// First thing in the constructor: the text buffer keeps its text as pieces
// in the journal store's LatestText, for an exit that cannot wait for a frame.
void connect_journal(EditorApp& app);
// From the constructor: finds the journals left behind (in every journal
// folder) and readies the first question.
void start_recovery(EditorApp& app);
// A new text is in the editor: the journal store learns its file and state.
void note_new_text(EditorApp& app);
// `path` was just opened: a text of it kept beside it (".{name}.recuperar",
// written when no journal folder could take it) is offered.
void look_beside_document(EditorApp& app, const std::string& path);
// What the answer to the recovery question does: Recover, DiscardRecovered,
// or anything else for later; then the next text left behind is offered.
void answer_recovery(EditorApp& app, DialogAction action);
// The frame's end: hands the unsaved text to the journal, or drops it; a
// journal that could not be written is said in the status bar, once.
void keep_journal(EditorApp& app);
// A termination signal: the current text goes to the journal at once.
void keep_journal_before_exit(EditorApp& app);
// When the frame should run again for the journal or the question.
double recovery_wake_time(const RecoveryState& r);

}  // namespace tl
