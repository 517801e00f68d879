#pragma once
// The unsaved-changes guard: New, Open and Quit go through at once on a clean
// document, and wait for the user's answer on a dirty one.
#include "app/pending_action.h"

namespace tl {

class EditorApp;

void request_action(EditorApp& app, PendingAction action);
// Takes the pending action out and carries it out (nothing when none).
void perform_pending(EditorApp& app);

}  // namespace tl
