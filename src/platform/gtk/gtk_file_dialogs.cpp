#include "platform/gtk/gtk_file_dialogs.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <algorithm>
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

// The window system GTK is to use: the one the editor's window is on, so
// that the dialog can name it as its parent. Any other one is tried after.
const char* backends_for(DialogParent::System system) {
  switch (system) {
    case DialogParent::System::X11: return "x11,*";
    case DialogParent::System::Wayland: return "wayland,*";
    case DialogParent::System::Unknown: return nullptr;
  }
  return nullptr;
}

// The editor's window as GTK can name it: an X11 window, or the handle of a
// Wayland window the compositor exported. Neither, for another window
// system or when the window is gone.
struct ParentLink {
  GObjectPtr<GdkWindow> x11_window;
  std::string wayland_handle;
  bool empty() const { return !x11_window && wayland_handle.empty(); }
};

ParentLink parent_link(const DialogParent& parent) {
  ParentLink link;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return link;
#ifdef GDK_WINDOWING_X11
  if (parent.system == DialogParent::System::X11 && parent.x11_window != 0 && GDK_IS_X11_DISPLAY(display))
    link.x11_window.reset(gdk_x11_window_foreign_new_for_display(display, static_cast<Window>(parent.x11_window)));
#endif
#ifdef GDK_WINDOWING_WAYLAND
  if (parent.system == DialogParent::System::Wayland && !parent.wayland_handle.empty() &&
      GDK_IS_WAYLAND_DISPLAY(display))
    link.wayland_handle = parent.wayland_handle;
#endif
  return link;
}

// GtkFileChooserNative makes its dialog window out of sight, inside
// gtk_native_dialog_show: the dialog is made the parent's own when it is
// realized, before it is mapped, so that a window manager places and stacks
// it as a dialog of the editor from its first appearance.
gboolean set_parent_on_realize(GSignalInvocationHint*, guint n_values, const GValue* values, gpointer data) {
  if (n_values < 1) return TRUE;
  GObject* object = static_cast<GObject*>(g_value_peek_pointer(&values[0]));
  if (!GTK_IS_DIALOG(object)) return TRUE;
  GdkWindow* window = gtk_widget_get_window(GTK_WIDGET(object));
  if (!window) return TRUE;
  const auto* link = static_cast<const ParentLink*>(data);
  if (link->x11_window) gdk_window_set_transient_for(window, link->x11_window.get());
#ifdef GDK_WINDOWING_WAYLAND
  if (!link->wayland_handle.empty() && GDK_IS_WAYLAND_WINDOW(window) &&
      !gdk_wayland_window_set_transient_for_exported(window, const_cast<char*>(link->wayland_handle.c_str())))
    log_line("o compositor não aceitou o diálogo como da janela do editor");
#endif
  return TRUE;
}

// Shows `dialog` as the window of `parent` (which may name none).
void show_with_parent(GtkNativeDialog* dialog, const ParentLink& parent) {
  if (parent.empty()) {
    gtk_native_dialog_show(dialog);
    return;
  }
  const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
  const gulong hook = g_signal_add_emission_hook(realize, 0, set_parent_on_realize,
                                                 const_cast<ParentLink*>(&parent), nullptr);
  gtk_native_dialog_show(dialog);
  g_signal_remove_emission_hook(realize, hook);
}

// gtk_native_dialog_run, with the dialog shown as the parent's own. Like it,
// this waits for an answer or for the dialog to be hidden some other way.
gint run_dialog(GtkNativeDialog* dialog, const ParentLink& parent) {
  struct Wait {
    GMainLoop* loop;
    gint response = GTK_RESPONSE_NONE;
  } wait{g_main_loop_new(nullptr, FALSE)};
  const gulong answered = g_signal_connect(
      dialog, "response", G_CALLBACK(+[](GtkNativeDialog*, gint response, gpointer data) {
        auto* w = static_cast<Wait*>(data);
        w->response = response;
        g_main_loop_quit(w->loop);
      }),
      &wait);
  const gulong hidden = g_signal_connect(
      dialog, "notify::visible", G_CALLBACK(+[](GtkNativeDialog* d, GParamSpec*, gpointer data) {
        if (!gtk_native_dialog_get_visible(d)) g_main_loop_quit(static_cast<Wait*>(data)->loop);
      }),
      &wait);
  show_with_parent(dialog, parent);
  if (gtk_native_dialog_get_visible(dialog)) g_main_loop_run(wait.loop);
  g_signal_handler_disconnect(dialog, answered);
  g_signal_handler_disconnect(dialog, hidden);
  g_main_loop_unref(wait.loop);
  return wait.response;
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
    if (const char* backends = backends_for(parent_.system)) gdk_set_allowed_backends(backends);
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

PrintOutcome GtkFileDialogs::print(const PrintRequest& request) {
  if (!ensure_gtk()) return {PrintOutcome::Result::Failed, std::exchange(failure_, std::nullopt).value_or("")};
  if (request.pages == 0 || !request.draw_page) return {PrintOutcome::Result::Failed, "Não há páginas a imprimir."};
  GObjectPtr<GtkPrintOperation> operation(gtk_print_operation_new());
  GtkPrintOperation* op = operation.get();
  gtk_print_operation_set_job_name(op, valid_utf8(request.title).c_str());
  gtk_print_operation_set_n_pages(op, static_cast<gint>(std::min<std::size_t>(request.pages, G_MAXINT)));
  // The pages are drawn in points from the paper's corner, as they were set.
  gtk_print_operation_set_unit(op, GTK_UNIT_POINTS);
  gtk_print_operation_set_use_full_page(op, TRUE);
  GObjectPtr<GtkPageSetup> setup(gtk_page_setup_new());
  GtkPaperSize* paper = gtk_paper_size_new_custom("tintaleaf", "Tintaleaf", request.width, request.height, GTK_UNIT_POINTS);
  gtk_page_setup_set_paper_size(setup.get(), paper);
  gtk_paper_size_free(paper);
  gtk_print_operation_set_default_page_setup(op, setup.get());
  g_signal_connect(op, "draw-page", G_CALLBACK(+[](GtkPrintOperation*, GtkPrintContext* context, gint page, gpointer data) {
                     const auto* r = static_cast<const PrintRequest*>(data);
                     if (page >= 0) r->draw_page(static_cast<std::size_t>(page), gtk_print_context_get_cairo_context(context));
                   }),
                   const_cast<PrintRequest*>(&request));

  // The print dialog is made the editor's own as the file dialogs are.
  const ParentLink parent = parent_link(parent_);
  const guint realize = g_signal_lookup("realize", GTK_TYPE_WIDGET);
  const gulong hook = parent.empty() ? 0
                                     : g_signal_add_emission_hook(realize, 0, set_parent_on_realize,
                                                                  const_cast<ParentLink*>(&parent), nullptr);
  GError* error = nullptr;
  const GtkPrintOperationResult result =
      gtk_print_operation_run(op, GTK_PRINT_OPERATION_ACTION_PRINT_DIALOG, nullptr, &error);
  if (hook) g_signal_remove_emission_hook(realize, hook);
  let_gtk_settle();
  PrintOutcome outcome;
  switch (result) {
    case GTK_PRINT_OPERATION_RESULT_APPLY:
    case GTK_PRINT_OPERATION_RESULT_IN_PROGRESS:
      outcome.result = PrintOutcome::Result::Printed;
      break;
    case GTK_PRINT_OPERATION_RESULT_CANCEL:
      outcome.result = PrintOutcome::Result::Cancelled;
      break;
    case GTK_PRINT_OPERATION_RESULT_ERROR:
      outcome.result = PrintOutcome::Result::Failed;
      outcome.error = error && error->message ? valid_utf8(error->message) : std::string("erro desconhecido");
      break;
  }
  if (error) g_error_free(error);
  return outcome;
}

std::optional<std::string> GtkFileDialogs::run(const FileDialogRequest& request, Purpose purpose) {
  if (!ensure_gtk()) return std::nullopt;

  const std::optional<std::string> title =
      request.title ? std::optional<std::string>(valid_utf8(*request.title)) : std::nullopt;
  const GtkFileChooserAction action =
      purpose == Purpose::Open ? GTK_FILE_CHOOSER_ACTION_OPEN : GTK_FILE_CHOOSER_ACTION_SAVE;
  // No GTK parent: the editor's window belongs to SDL, not to GTK. It is
  // named to the window system instead (run_dialog).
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
  ParentLink parent = parent_link(parent_);
  if (run_dialog(GTK_NATIVE_DIALOG(dialog.get()), parent) == GTK_RESPONSE_ACCEPT) {
    // The file name in the platform's bytes; absent for a choice that is not
    // a local file.
    const GCharPtr file_name(gtk_file_chooser_get_filename(chooser));
    if (file_name) chosen = file_name.get();
  }
  gtk_native_dialog_destroy(GTK_NATIVE_DIALOG(dialog.get()));
  dialog.reset();
  parent.x11_window.reset();
  let_gtk_settle();
  return chosen;
}

}  // namespace tl
