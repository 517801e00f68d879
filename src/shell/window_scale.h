#pragma once
// The window's scale as the event loop keeps it: read from the desktop
// (display_scale.h) at start and looked at again while the window runs, so
// that moving to another monitor or changing the desktop's scale lays the
// window out again without a restart; and the conversions between SDL's
// window units and the points everything else works in.
#include <SDL.h>

#include <optional>

#include "contracts/app.h"
#include "contracts/frame_input.h"
#include "shell/display_scale.h"
#include "shell/x_resources.h"

struct ImGuiIO;

namespace tl {

class WindowScale {
 public:
  // Reads the desktop's answers that do not need the window (X resources,
  // environment), so that the window can be created at its size in points.
  WindowScale();

  const DisplayScale& current() const { return scale_; }
  WindowUnits window_units(PointSize size) const { return to_window_units(size, scale_); }

  // Looks again: the window's and drawable's sizes every call (cheap), the X
  // resources when `now` has passed the next poll. Returns true when the
  // scale changed.
  bool refresh(SDL_Window* window, double now, std::optional<double> text_scaling_factor);
  // When refresh() wants to be called although nothing happened.
  double next_poll() const { return next_poll_; }

  // After the SDL backend's new frame: ImGui's display in points, its
  // framebuffer scale, and the pointer in points.
  void apply(ImGuiIO& io, SDL_Window* window) const;
  // The frame's pointer events in points.
  void to_points(FrameInput& input) const;
  // A rectangle in points as window units (for the input method).
  App::TextInputRect to_window(const App::TextInputRect& rect) const;

 private:
  ScaleSources sources_;
  DisplayScale scale_;
  XResources resources_;
  double next_poll_ = 0;
};

}  // namespace tl
