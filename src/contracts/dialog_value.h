#pragma once
// The window's modal questions as plain values: what a dialog says, which
// answers it offers and what each answer asks the editor to do. The
// application builds them from its state, the UI draws and keys them, and
// whatever describes the window to other programs can read them as they are.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tl {

// The window's dialogs in the order they are drawn: each one stacks above
// those before it. Statistics and Preferences are panels of their own, drawn
// at their place in the order; the others are questions (DialogValue).
enum class DialogKind {
  Unsaved,          // unsaved changes before New, Open or Quit
  ChangedFile,      // another program changed the file under unsaved changes
  SaveOverChanged,  // a save would replace another program's changes
  ReplaceFile,      // Save As or the export would replace a file
  OpenLink,         // a link handed to another program
  Recover,          // a text left unsaved by an editor that ended
  Error,
  Statistics,
  Preferences,
  About,
};

// What an answer asks for; the application carries it out once, in the frame
// it was given.
enum class DialogAction {
  SaveThenContinue,     // save; when it succeeds, the action that waited
  DiscardThenContinue,  // the action that waited, losing the changes
  KeepEditing,          // the action that waited is dropped
  ReloadFromDisk,       // the other program's text replaces the document's
  KeepMine,             // the document keeps its text, unsaved
  SaveAnyway,           // save over the other program's changes
  DontSave,
  ReplaceFile,          // write the file that is there
  KeepFile,
  OpenLink,             // hand the link to the desktop
  DontOpenLink,
  Recover,              // the text left behind becomes the document
  DiscardRecovered,     // the text left behind is deleted
  RecoverLater,         // asked again at the next start
  CloseError,           // the error window goes
  CloseAbout,
};

struct DialogAnswer {
  std::string label;  // the button's text
  DialogAction action;
};

// One line of a two-column list (the About window's shortcuts).
struct DialogRow {
  std::string keys;
  std::string description;
};

struct DialogValue {
  DialogKind kind = DialogKind::Error;
  std::string title;
  std::string message;
  std::string detail;  // set apart below the message (a link's destination), or empty
  std::string note;    // a closing line of lesser weight, or empty
  std::string list_title;        // above the list, when there is one
  std::vector<DialogRow> list;   // a two-column list below the message
  std::vector<DialogAnswer> answers;  // left to right
  int default_answer = 0;  // where the keyboard focus starts: Enter presses it
  DialogAction on_escape = DialogAction::CloseError;  // what Escape does; it loses nothing
  bool alert = false;  // tells of a failure (the error window)
};

// The answer Escape gives, when one of the buttons gives the same; a
// question whose Escape only puts it off (the recovery question) has none.
inline std::optional<int> safe_answer(const DialogValue& d) {
  for (int i = 0; i < static_cast<int>(d.answers.size()); ++i)
    if (d.answers[static_cast<std::size_t>(i)].action == d.on_escape) return i;
  return std::nullopt;
}

// What a frame's input asks of a dialog: the answer pressed (clicked, or
// Enter or Space on the focused one) and, failing that, Escape.
inline std::optional<DialogAction> chosen_action(const DialogValue& d, std::optional<int> pressed, bool escape) {
  if (pressed && *pressed >= 0 && *pressed < static_cast<int>(d.answers.size()))
    return d.answers[static_cast<std::size_t>(*pressed)].action;
  if (escape) return d.on_escape;
  return std::nullopt;
}

}  // namespace tl
