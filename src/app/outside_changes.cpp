#include "app/outside_changes.h"

#include <utility>
#include <variant>
#include <vector>

#include "app/editor_app.h"
#include "app/file_operations.h"
#include "app/guard.h"
#include "files/read_text.h"
#include "files/resolve_link.h"

namespace tl {
namespace {

constexpr const char* kReloaded = "Arquivo recarregado: alterado por outro programa";
constexpr const char* kGone = "O arquivo foi apagado ou movido por outro programa";

// The document's path and, when it is a link, the file it leads to: a
// program writing through the link changes that file, not the link.
void watch_document(EditorApp& app) {
  if (!app.services.file_watcher) return;
  std::vector<std::string> paths;
  if (const auto& path = app.document.path) {
    paths.push_back(*path);
    auto resolved = resolve_link_chain(*path);
    if (auto* target = std::get_if<std::string>(&resolved); target && *target != *path) paths.push_back(*target);
  }
  app.services.file_watcher->watch(paths);
}

// The file on disk holds `text` as `identity`, and the document takes it
// over: the same path as an outside replacement, so that one undo brings
// the text from before the reload back. The caret keeps its character index
// (clamped) and the view its scroll position.
void reload(EditorApp& app, std::string text, const FileIdentity& identity) {
  auto range = app.editor.cursor_range();
  app.set_file_gone(false);
  app.buffer.set_saved(text);
  app.replace_text(std::move(text));
  if (range) {
    app.editor.keep_cursor_range(*range);
    app.selection = app.editor.cursor_range();
  }
  app.disk.known = identity;
  app.disk.question.reset();
  app.set_status(kReloaded);
}

// What is on disk matches a text the document already has: nothing to ask.
// Adopting it as the saved copy (when it is not that already) makes the
// document as dirty as it really is.
void adopt(EditorApp& app, const FileIdentity& identity, std::optional<std::string_view> saved = std::nullopt) {
  if (saved) app.buffer.set_saved(*saved);
  app.set_file_gone(false);
  app.disk.known = identity;
  app.disk.question.reset();
}

void note_gone(EditorApp& app, bool focus_gained) {
  if (!app.document.file_gone) {
    app.set_file_gone(true);
    app.disk.question.reset();  // nothing left to reload
    app.set_status(kGone);
  } else if (focus_gained) {
    app.set_status(kGone);  // for someone who was away when it happened
  }
}

// The file is there but not as we left it.
void take_in_change(EditorApp& app, const FileIdentity& seen) {
  if (app.disk.question && app.disk.question->identity == seen) return;  // already asking about it
  FileIdentity identity;
  auto read = read_text_file(*app.document.path, &identity);
  // Unreadable for now (half written, not text, no permission): the
  // document stays as it is and the next news looks again.
  auto* bytes = std::get_if<std::string>(&read);
  if (!bytes) return;
  std::string text = std::move(*bytes);
  strip_leading_boms(text);
  // Touched, or written back as it was: the document is as dirty as before.
  if (app.buffer.is_saved_text(text)) return adopt(app, identity);
  // The other program wrote what the document already holds.
  if (text == app.buffer.text()) return adopt(app, identity, text);
  if (!app.is_dirty()) return reload(app, std::move(text), identity);
  app.disk.question = DiskState::Change{identity, std::move(text)};
}

}  // namespace

void remember_file(EditorApp& app, const FileIdentity& identity) {
  app.disk.known = identity;
  app.disk.question.reset();
  app.set_file_gone(false);
  watch_document(app);
}

void forget_file(EditorApp& app) {
  app.disk = DiskState{};
  app.set_file_gone(false);
  watch_document(app);
}

void look_at_disk(EditorApp& app, bool focus_gained) {
  const bool news = app.services.file_watcher && app.services.file_watcher->take_news();
  if (!news && !focus_gained) return;
  // A waiting save is already the question about this change.
  if (!app.document.path || !app.disk.known || app.disk.save_waiting) return;
  FileProbe probe = probe_file(*app.document.path);
  if (std::holds_alternative<FileMissing>(probe)) return note_gone(app, focus_gained);
  auto* seen = std::get_if<FileIdentity>(&probe);
  if (!seen) return;  // cannot look (no permission): nothing to say
  if (*seen == *app.disk.known) {
    // Moved away and back again, untouched.
    if (app.document.file_gone) adopt(app, *seen);
    return;
  }
  take_in_change(app, *seen);
}

bool save_waits_for_answer(EditorApp& app) {
  if (std::exchange(app.disk.save_confirmed, false)) return false;
  if (!app.document.path || !app.disk.known) return false;
  // A missing file is simply written anew; a file we cannot look at makes
  // the write itself report why.
  FileProbe probe = probe_file(*app.document.path);
  auto* seen = std::get_if<FileIdentity>(&probe);
  if (!seen || *seen == *app.disk.known) return false;
  FileIdentity identity;
  auto read = read_text_file(*app.document.path, &identity);
  if (auto* bytes = std::get_if<std::string>(&read)) {
    strip_leading_boms(*bytes);
    // Only touched: nothing of the other program's would be lost.
    if (app.buffer.is_saved_text(*bytes) || *bytes == app.buffer.text()) {
      app.disk.known = identity;
      return false;
    }
  }
  app.disk.save_waiting = true;
  // The guard's "Salvar e continuar" is the only save made while its
  // question is open; its action follows a save that succeeds.
  app.disk.then_pending = app.pending_action.has_value();
  return true;
}

void answer_changed_file(EditorApp& app, DialogAction action) {
  if (!app.disk.question) return;
  DiskState::Change change = std::move(*app.disk.question);
  if (action == DialogAction::ReloadFromDisk) return reload(app, std::move(change.text), change.identity);
  // The text stays and stays unsaved; this change is not asked about again.
  adopt(app, change.identity, change.text);
}

void answer_save_over_changed(EditorApp& app, DialogAction action) {
  if (!app.disk.save_waiting) return;
  const bool then_pending = std::exchange(app.disk.then_pending, false);
  app.disk.save_waiting = false;
  // "Cancelar": a guarded action stays pending; its question is still open.
  if (action != DialogAction::SaveAnyway) return;
  app.disk.save_confirmed = true;
  const bool saved = save(app);
  app.disk.save_confirmed = false;
  if (saved && then_pending) perform_pending(app);
}

}  // namespace tl
