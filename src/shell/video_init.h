#pragma once
// Starts SDL's video on a real graphical session: the drivers the user asked
// for in SDL_VIDEODRIVER, or Wayland and X11 in the session's order (see
// video_driver_choice.h). SDL would otherwise fall back to its invisible
// offscreen driver and "succeed".
#include <optional>

#include "shell/native_app.h"

namespace tl {

// Nothing on success; otherwise what each driver said.
std::optional<RunError> init_video();

}  // namespace tl
