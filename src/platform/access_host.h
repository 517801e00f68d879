#pragma once
// What the editor hands the accessibility module when it loads it: how to
// wake the event loop (an action was asked for between frames) and where
// the window is on the screen.
#include <functional>
#include <optional>

#include "contracts/window_place.h"

namespace tl {

struct AccessHost {
  std::function<void()> wake;                          // from the frame's thread
  std::function<std::optional<ScreenPoint>()> origin;  // the window's top left corner, in pixels
};

}  // namespace tl
