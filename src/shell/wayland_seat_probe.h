#pragma once
// A short look at the Wayland compositor the environment names: connect,
// read its list of globals in one round trip that waits at most `timeout`,
// and say whether a wl_seat is among them. Nothing of the connection is kept.
#include <chrono>

#include "shell/video_driver_choice.h"

namespace tl {

WaylandSeat probe_wayland_seat(std::chrono::milliseconds timeout);

}  // namespace tl
