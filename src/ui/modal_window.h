#pragma once
// The window's own modal dialogs. ImGui's pop-up modals cannot be used here:
// opening one at the root level closes a root-level modal that is already
// open, while the editor can show several dialogs at once. So each dialog is
// an ordinary window that exists while it is drawn, kept above everything
// drawn before it, over a backdrop that dims the window and keeps the pointer
// from the panels. Dialogs drawn later in a frame stack above earlier ones;
// only the top one can be reached with the pointer, and it holds the
// keyboard focus.
#include <string_view>

#include "imgui.h"

namespace tl {

// Begins a dialog `content_width` wide (text wraps at that width), centred in
// the main viewport, with no title bar, not movable and not resizable. `id`
// is the dialog's fixed identity. Always pair with end_dialog().
void begin_dialog(const char* id, float content_width);
void end_dialog();

}  // namespace tl
