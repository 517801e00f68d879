#pragma once
// Fitting a window place kept from an earlier run to the screens of this one:
// monitors come and go, resolutions change, and a stored text may hold
// anything. The window goes back where it was when that still lies on a
// screen; otherwise it keeps its size as far as the screen allows and moves
// onto the screen it overlaps most, or, overlapping none (its monitor is
// gone), to the middle of the primary screen.
#include <optional>
#include <vector>

#include "contracts/window_place.h"

namespace tl {

// Nothing when the place cannot be used at all (a size of zero or less): the
// window then keeps the place the shell gave it. Without screens to go by
// the size is kept and the position dropped.
std::optional<WindowPlace> fit_window_place(const WindowPlace& saved, const std::vector<ScreenRect>& screens);

}  // namespace tl
