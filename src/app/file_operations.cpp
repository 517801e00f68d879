/*
 * Reads a file into the buffer and writes the buffer back, keeping the path, the saved copy, the
 * remembered file identity and the recent list in step. Both ways of writing end in the same
 * bookkeeping, which runs only after the write has succeeded. A false result covers a failure, a
 * cancelled dialog and a question still waiting for its answer, so callers cannot take it as an
 * error by itself.
 */
#include "app/file_operations.h"

#include "app/editor_app.h"
#include "app/guard.h"
#include "app/outside_changes.h"
#include "app/unsaved_recovery.h"
#include "document/path_parts.h"
#include "files/file_identity.h"
#include "files/read_text.h"
#include "files/recent_files.h"
#include "files/save_names.h"
#include "files/write_atomically.h"

namespace tl {
namespace {

FileDialogRequest open_request(const Settings& settings) {
  FileDialogRequest r;
  r.title = "Abrir arquivo Markdown";
  r.filters = {{"Markdown", {"md", "markdown", "mdown", "mkd", "txt"}}, {"Todos os arquivos", {"*"}}};
  if (settings.last_dir && !settings.last_dir->empty()) r.start_dir = settings.last_dir;
  return r;
}

// Sets no title, unlike the open request.
FileDialogRequest save_request(const Settings& settings, std::string suggested) {
  FileDialogRequest r;
  r.filters = {{"Markdown", {"md", "markdown", "mdown", "txt"}}};
  if (settings.last_dir && !settings.last_dir->empty()) r.start_dir = settings.last_dir;
  r.suggested_name = std::move(suggested);
  return r;
}

// Quoted paths in messages are shown as text, with U+FFFD for bytes that are not UTF-8.
std::string quoted(const std::string& path) { return "“" + path::display(path) + "”"; }

// What every successful write does to the document and the settings.
void mark_saved(EditorApp& app, const std::string& path, const FileIdentity& written) {
  // When called from save, `path` refers to document.path itself. Assigning a string to itself is
  // harmless, but resetting document.path in here would destroy the value that the later steps
  // read.
  app.document.path = path;
  app.buffer.mark_saved();
  remember_file(app, written);
  remember_recent(app.settings.recent, app.settings.last_dir, path);
  app.set_status("Arquivo salvo");
}

// A dialog that could not be shown at all is no cancellation: say why.
void report_dialog_failure(EditorApp& app) {
  // Callers must have checked services.dialogs for null. After a cancellation there is no failure,
  // and error_message stays as it was.
  if (auto failure = app.services.dialogs->take_failure())
    app.error_message = "Não foi possível abrir a janela de arquivos.\n\n" + *failure;
}

}  // namespace

void open_file(EditorApp& app, const std::string& path) {
  FileIdentity identity;
  ReadResult result = read_text_file(path, &identity);
  // Returns before anything in the app but the message has changed, so the current document
  // survives a failed read.
  if (auto* error = std::get_if<FileError>(&result)) {
    app.error_message = "Não foi possível abrir " + quoted(path) + ".\n\n" + error->text;
    return;
  }
  std::string text = std::move(std::get<std::string>(result));
  // Done before loading, because the loaded text also becomes the saved copy: stripping it
  // afterwards would make a file just opened count as changed.
  strip_leading_boms(text);
  app.document.path = path;
  app.load_text(std::move(text));
  remember_file(app, identity);
  // `path` must not refer to an entry of settings.recent, since that list is updated here while
  // `path` is still needed below. The constructor copies the entry first for this reason.
  remember_recent(app.settings.recent, app.settings.last_dir, path);
  app.set_status("Aberto: " + display_name(app.document));
  look_beside_document(app, path);
}

bool save(EditorApp& app) {
  if (!app.document.path) return save_as(app);
  // With a question pending about the file on disk, nothing is written and the document stays
  // unsaved.
  if (save_waits_for_answer(app)) return false;
  FileIdentity written;
  if (auto error = write_atomically(*app.document.path, app.buffer.text(), &written)) {
    app.error_message = "Não foi possível salvar o arquivo.\n\n" + error->text;
    return false;
  }
  mark_saved(app, *app.document.path, written);
  return true;
}

bool save_as(EditorApp& app) {
  if (!app.services.dialogs) return false;
  auto chosen = app.services.dialogs->choose_file_to_save(
      save_request(app.settings, suggested_save_name(app.document.path)));
  if (!chosen) {
    report_dialog_failure(app);
    return false;
  }
  // The extension step works on the result of the byte step, so the comparison below notices a
  // change made by either.
  std::string target = with_default_extension(with_suggested_save_bytes(*chosen, app.document.path));
  // The desktop's dialog asked about the name chosen, not about this one.
  if (target != *chosen && something_at(target)) {
    // The document keeps its old path while the question is open; only a successful save_to
    // changes it.
    app.replace_question = ReplaceQuestion{target};
    return false;
  }
  return save_to(app, target);
}

bool save_to(EditorApp& app, const std::string& target) {
  FileIdentity written;
  // The old path and the unsaved state remain if this fails, so the user can try another target.
  if (auto error = write_atomically(target, app.buffer.text(), &written)) {
    app.error_message = "Não foi possível salvar em " + quoted(target) + ".\n\n" + error->text;
    return false;
  }
  mark_saved(app, target, written);
  return true;
}

void choose_and_open(EditorApp& app) {
  if (!app.services.dialogs) return;
  if (auto chosen = app.services.dialogs->choose_file_to_open(open_request(app.settings)))
    request_action(app, pending::Open{*chosen});
  else
    report_dialog_failure(app);
}

}  // namespace tl
