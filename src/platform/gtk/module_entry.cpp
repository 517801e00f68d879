// The entry point of the file-dialog module, loaded by the editor the first
// time a dialog is needed (see platform/lazy_file_dialogs.h).
#include "platform/gtk/gtk_file_dialogs.h"

extern "C" __attribute__((visibility("default"))) tl::FileDialogs* tintaleaf_create_file_dialogs() {
  return new tl::GtkFileDialogs();
}
