#pragma once
// Where the window sits on the desktop, in the window system's own
// coordinates (X11: pixels of the root window; Wayland: the compositor's
// logical points, and no position at all, which Wayland keeps from clients).
#include <optional>

namespace tl {

struct ScreenPoint {
  int x = 0, y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// A screen's usable area (without the desktop's panels).
struct ScreenRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const ScreenRect&) const = default;
};

struct WindowPlace {
  // The window's inner size and top left corner when it is neither maximised
  // nor full screen: what it goes back to when it is restored.
  int width = 0, height = 0;
  std::optional<ScreenPoint> position;  // absent where the window system places it
  bool maximized = false;
  bool operator==(const WindowPlace&) const = default;
};

}  // namespace tl
