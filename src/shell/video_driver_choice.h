#pragma once
// Which of SDL's video drivers to try, in which order. The user's own
// choice (SDL_VIDEODRIVER, a comma-separated list as SDL reads it) is
// honoured, except for the drivers that open no visible window (offscreen,
// dummy), which would leave the text in a window nobody can see. Without a
// choice, Wayland comes first in a Wayland session and X11 otherwise.
//
// SDL 2.26 crashes inside SDL_VideoInit on a Wayland compositor that offers
// no seat (no keyboard, no pointer: headless compositors), and a crash inside
// SDL cannot be caught: so Wayland is tried only when a seat was seen there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tl {

// What a short look at the Wayland compositor found.
enum class WaylandSeat { Present, Absent, NoCompositor, NoAnswer };

struct VideoEnvironment {
  std::optional<std::string> requested;  // SDL_VIDEODRIVER
  bool x11_display = false;              // DISPLAY is set
  bool wayland_display = false;          // WAYLAND_DISPLAY is set
};

struct VideoPlan {
  std::vector<std::string> drivers;  // to try in this order
  bool requested = false;            // they come from SDL_VIDEODRIVER
  // Drivers left out and why, in Portuguese, for the message when nothing works.
  std::vector<std::string> left_out;
};

// `probe_seat` is asked (once at most) only when Wayland is among the drivers
// to consider.
VideoPlan plan_video_drivers(const VideoEnvironment& env, const std::function<WaylandSeat()>& probe_seat);

}  // namespace tl
