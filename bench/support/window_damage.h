#pragma once
// The X side of the key-to-pixels benchmark: find a program's top-level
// window, and hear of every change to its pixels through the Damage
// extension. Under Xvfb, Mesa's software renderer presents a GL frame by
// putting an image into the window, so a presented frame arrives here as
// damage like any other drawing.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <optional>
#include <string>

namespace bench {

using Clock = std::chrono::steady_clock;

// What the window is known by: its owner's process id (_NET_WM_PID), when
// not 0, else the instance or class name in WM_CLASS.
struct WindowMatch {
  long pid = 0;
  std::string wm_class;
};

// The window's owner's process id from _NET_WM_PID, or 0.
long window_pid(Display* display, Window window);

// The first viewable window below the root that matches, or 0 (None).
Window find_window(Display* display, const WindowMatch& match);

// A subscription to the damage of one window, one report per change: each
// report is acknowledged at once, so the next drawing makes the next report.
class WindowDamage {
 public:
  // nullopt when the server has no Damage extension.
  static std::optional<WindowDamage> watch(Display* display, Window window);
  WindowDamage(WindowDamage&& other) noexcept;
  WindowDamage(const WindowDamage&) = delete;
  WindowDamage& operator=(const WindowDamage&) = delete;
  WindowDamage& operator=(WindowDamage&&) = delete;
  ~WindowDamage();

  // The moment the next report was read, or nullopt if none came before
  // `deadline`. The moment is taken when the report leaves the connection,
  // so it includes the trip from the server.
  std::optional<Clock::time_point> next(Clock::time_point deadline);

 private:
  WindowDamage(Display* display, Damage damage, int event_base)
      : display_(display), damage_(damage), event_base_(event_base) {}

  Display* display_;
  Damage damage_;
  int event_base_;
};

}  // namespace bench
