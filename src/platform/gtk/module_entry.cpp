// The entry point of the file-dialog module, loaded by the editor the first
// time a dialog is needed (see platform/lazy_file_dialogs.h).
#include "platform/gtk/gtk_file_dialogs.h"

// `parent` names the editor's window; it may be null (no parent).
extern "C" __attribute__((visibility("default"))) tl::FileDialogs* tintaleaf_create_file_dialogs(
    const tl::DialogParent* parent) {
  return new tl::GtkFileDialogs(parent ? *parent : tl::DialogParent{});
}
