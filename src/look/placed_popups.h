#pragma once
// ImGui's popup windows placed inside the window with place_popup. ImGui
// measures a popup in the frame it appears, hidden, and shows it from the
// next one, so the size it is placed by is the one it is shown at.
#include <string>
#include <string_view>

#include "imgui.h"
#include "look/popup_place.h"

namespace tl {

// The room popups have in the main viewport: all of it but a small margin,
// so that a popup never touches the window's edge.
PopupArea popup_area();

// Places the window called `window_name`, about to begin, at `anchor`. A
// window not drawn in the last frame is placed as if it were empty: it is
// hidden in this frame anyway, while ImGui measures it.
void place_next_window(std::string_view window_name, const PopupAnchor& anchor);

// The name ImGui gives the popup opened as `str_id` in the current window.
std::string popup_window_name(const char* str_id);

// A tooltip beside the pointer, inside the window, its text wrapped so that
// it is never wider than the window. Pair with end_tooltip().
void begin_tooltip();
void end_tooltip();

}  // namespace tl
