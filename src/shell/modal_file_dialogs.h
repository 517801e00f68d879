#pragma once
// The file dialogs as the event loop hands them to the editor. A dialog of
// the desktop blocks the event loop while it is open, yet the editor's window
// goes on receiving input meanwhile: keys pressed before the dialog took the
// keyboard, clicks on the window, keys sent to it. SDL would queue all of it
// and the editor would act on it once the dialog closed (Save As again, Quit,
// a line break in the text). What arrived while the dialog was open is
// dropped instead.
#include <optional>
#include <string>

#include "contracts/file_dialogs.h"

namespace tl {

class ModalFileDialogs final : public FileDialogs {
 public:
  explicit ModalFileDialogs(FileDialogs& dialogs) : dialogs_(dialogs) {}

  std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) override;
  std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) override;
  std::optional<std::string> take_failure() override { return dialogs_.take_failure(); }
  PrintOutcome print(const PrintRequest& request) override;

 private:
  FileDialogs& dialogs_;
};

// Takes in what the window system has delivered and removes from SDL's queue
// the input that would make the editor act: key presses, text, mouse button
// presses, wheel turns, touches. Releases stay, so that no key or button is
// left looking held; window events, the quit and termination events and the
// wake-ups of the workers stay too.
void drop_queued_input();

}  // namespace tl
