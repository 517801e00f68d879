#pragma once
// The desktop's native open and save dialogs, through GTK. GtkFileChooserNative
// goes through the desktop portal where the desktop asks for it and shows
// GTK's own dialog otherwise.
#include <optional>
#include <string>

#include "contracts/file_dialogs.h"
#include "platform/dialog_parent.h"

namespace tl {

class GtkFileDialogs final : public FileDialogs {
 public:
  // Every dialog is shown as `parent`'s own, where the window system allows.
  explicit GtkFileDialogs(DialogParent parent) : parent_(parent) {}
  GtkFileDialogs(const GtkFileDialogs&) = delete;
  GtkFileDialogs& operator=(const GtkFileDialogs&) = delete;

  // Both block until the dialog closes. The chosen path comes back as the
  // platform's bytes; a cancelled dialog, a choice that is not a local file
  // and a dialog that cannot be shown all give nothing (the last one is
  // also written to the log, and reported by take_failure).
  std::optional<std::string> choose_file_to_open(const FileDialogRequest& request) override;
  std::optional<std::string> choose_file_to_save(const FileDialogRequest& request) override;
  std::optional<std::string> take_failure() override;
  // GtkPrintOperation: its dialog, then the pages drawn for what it chose.
  PrintOutcome print(const PrintRequest& request) override;

 private:
  enum class Purpose { Open, Save };
  std::optional<std::string> run(const FileDialogRequest& request, Purpose purpose);
  bool ensure_gtk();

  // GTK is started on the first dialog, not at program start: most runs
  // never show one, and starting it costs time and a display connection.
  // GTK cannot be started twice, so a failure is final.
  enum class GtkState { NotStarted, Started, Unavailable };
  GtkState gtk_ = GtkState::NotStarted;
  DialogParent parent_;
  std::optional<std::string> failure_;
};

}  // namespace tl
