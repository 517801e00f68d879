#pragma once
// Where a popup goes so that all of it lies inside the window: the context
// menu, the tooltips, the dialogs. A popup larger than the room it would have
// beside what it belongs to opens on the other side, flipped up or to the
// left, or is shifted back inside the window where neither side has room.
// Pure geometry, in screen points.
#include "imgui.h"

namespace tl {

// What a popup belongs to: the point clicked (min == max), the caret's box, a
// control. The popup opens below it, starting at its left edge.
struct PopupAnchor {
  ImVec2 min;
  ImVec2 max;
};

// The window (or the part of it popups may use).
struct PopupArea {
  ImVec2 min;
  ImVec2 max;
};

// The top-left corner for a popup of `size` opening at `anchor` inside
// `area`. Each axis on its own: after the anchor (below, to the right) when
// that fits; else before it (above, ending at the anchor's right edge) when
// that fits; else as far along as still fits. A popup larger than the area
// starts at its top or left edge, so that its beginning shows.
ImVec2 place_popup(const PopupAnchor& anchor, ImVec2 size, const PopupArea& area);

}  // namespace tl
