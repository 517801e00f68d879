/*
 * Holds one requested action while the document has unsaved changes: request_action runs it at
 * once on a clean document, otherwise it waits for perform_pending.
 */
#include "app/guard.h"

#include "app/dispatch.h"
#include "app/editor_app.h"
#include "app/file_operations.h"

namespace tl {

void request_action(EditorApp& app, PendingAction action) {
  app.pending_action = std::move(action);
  if (!app.is_dirty()) perform_pending(app);
}

void perform_pending(EditorApp& app) {
  if (!app.pending_action) return;
  PendingAction action = std::move(*app.pending_action);
  // Cleared before acting, so a repeated call finds nothing left to perform.
  app.pending_action.reset();
  if (std::holds_alternative<pending::New>(action)) {
    reset_document(app);
    app.set_status("Novo documento criado");
  } else if (auto* open = std::get_if<pending::Open>(&action)) {
    open_file(app, open->path);
  } else {
    app.close_confirmed = true;
    if (app.services.window) app.services.window->close();
  }
}

}  // namespace tl
