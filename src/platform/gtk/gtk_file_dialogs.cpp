#include "platform/gtk/gtk_file_dialogs.h"

#include <gtk/gtk.h>

#include <clocale>
#include <string_view>
#include <utility>

#include "log/log_line.h"
#include "platform/filter_patterns.h"
#include "platform/glib_ptr.h"
#include "platform/utf8_locale.h"

namespace tl {
namespace {

bool has_nul(std::string_view text) { return text.find('\0') != std::string_view::npos; }

// GTK wants UTF-8 for everything it shows; a name that is not valid UTF-8
// is shown with replacement characters rather than refused.
std::string valid_utf8(std::string_view text) {
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
    return std::string(text);
  const GCharPtr repaired(g_utf8_make_valid(text.data(), static_cast<gssize>(text.size())));
  return repaired.get();
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const FileFilter& wanted : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();  // floating: the chooser takes it
    gtk_file_filter_set_name(filter, valid_utf8(wanted.name).c_str());
    for (const std::string& extension : wanted.extensions) {
      if (has_nul(extension)) continue;
      gtk_file_filter_add_pattern(filter, extension_pattern(extension).c_str());
    }
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

// Lets GTK finish what closing the dialog started (unmapping, destroying the
// window), so the dialog is really gone before the editor draws again.
void let_gtk_settle() {
  while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace

bool GtkFileDialogs::ensure_gtk() {
  if (gtk_ == GtkState::NotStarted) {
    // gtk_init would adopt every category of the user's locale: a decimal
    // comma in the C library's number formatting that the rest of the
    // program does not expect, and under LANG=C an ASCII character locale
    // in which SDL can no longer convert the window title. The dialog takes
    // the user's language for its messages; the character locale stays the
    // UTF-8 one the program started with.
    gtk_disable_setlocale();
    std::setlocale(LC_MESSAGES, "");
    use_utf8_character_locale();
    gtk_ = gtk_init_check(nullptr, nullptr) ? GtkState::Started : GtkState::Unavailable;
  }
  if (gtk_ == GtkState::Unavailable) {
    log_line("não foi possível mostrar o diálogo de arquivos: o GTK não conseguiu abrir a tela");
    failure_ = "O GTK não conseguiu abrir a tela.";
    return false;
  }
  return true;
}

std::optional<std::string> GtkFileDialogs::take_failure() { return std::exchange(failure_, std::nullopt); }

std::optional<std::string> GtkFileDialogs::choose_file_to_open(const FileDialogRequest& request) {
  return run(request, Purpose::Open);
}

std::optional<std::string> GtkFileDialogs::choose_file_to_save(const FileDialogRequest& request) {
  return run(request, Purpose::Save);
}

std::optional<std::string> GtkFileDialogs::run(const FileDialogRequest& request, Purpose purpose) {
  if (!ensure_gtk()) return std::nullopt;

  const std::optional<std::string> title =
      request.title ? std::optional<std::string>(valid_utf8(*request.title)) : std::nullopt;
  const GtkFileChooserAction action =
      purpose == Purpose::Open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE;
  // No parent window: the editor's window belongs to SDL, not to GTK.
  GObjectPtr<GtkFileChooserNative> dialog(gtk_file_chooser_native_new(
      title ? title->c_str() : nullptr, nullptr, action, nullptr, nullptr));
  if (!dialog) {
    log_line("não foi possível mostrar o diálogo de arquivos");
    return std::nullopt;
  }
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog.get()), TRUE);
  gtk_file_chooser_set_local_only(chooser, TRUE);
  add_filters(chooser, request.filters);

  // A path cut short at a NUL would name another directory: such a start
  // directory is dropped instead.
  if (request.start_dir && !request.start_dir->empty() && !has_nul(*request.start_dir)) {
    gtk_file_chooser_set_current_folder(chooser, request.start_dir->c_str());
  }
  if (purpose == Purpose::Save) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (request.suggested_name && !has_nul(*request.suggested_name)) {
      gtk_file_chooser_set_current_name(chooser, valid_utf8(*request.suggested_name).c_str());
    }
  }

  std::optional<std::string> chosen;
  if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(dialog.get())) == GTK_RESPONSE_ACCEPT) {
    // The file name in the platform's bytes; absent for a choice that is not
    // a local file.
    const GCharPtr file_name(gtk_file_chooser_get_filename(chooser));
    if (file_name) chosen = file_name.get();
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog.get()));
  dialog.reset();
  let_gtk_settle();
  return chosen;
}

}  // namespace tl
