/*
 * Collects the display variables, lets plan_video_drivers decide the order, and stops at the first
 * driver SDL manages to start. If none starts, the errors of the drivers tried and the reasons for
 * those left out are joined into one RunError.
 */
#include "shell/video_init.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>

#include "shell/video_driver_choice.h"
#include "shell/wayland_seat_probe.h"

namespace tl {
namespace {

// A compositor answers its registry in a few milliseconds; one that takes
// this long is not one to open a window on.
constexpr std::chrono::milliseconds kSeatProbeTimeout{500};

}  // namespace

std::optional<RunError> init_video() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // An empty DISPLAY or WAYLAND_DISPLAY counts as unset here; an empty SDL_VIDEODRIVER is passed
  // on and yields no names there.
  const VideoPlan plan = plan_video_drivers(
      VideoEnvironment{.requested = requested ? std::optional<std::string>(requested) : std::nullopt,
                       .x11_display = x11 && *x11,
                       .wayland_display = wayland && *wayland},
      [] { return probe_wayland_seat(kSeatProbeTimeout); });
  std::string details;
  for (const std::string& driver : plan.drivers) {
    if (SDL_VideoInit(driver.c_str()) == 0) return std::nullopt;
    // SDL keeps only its latest error, so the text has to be copied before the next driver is
    // tried.
    if (!details.empty()) details += ", ";
    details += driver + ": \"" + SDL_GetError() + "\"";
  }
  for (const std::string& reason : plan.left_out) details += (details.empty() ? "" : ", ") + reason;
  // plan.requested is set only when the variable held at least one name, so `requested` is not
  // null in this branch.
  if (plan.requested)
    return RunError{"o driver de vídeo pedido em SDL_VIDEODRIVER (“" + std::string(requested) + "”) não abriu a janela (" +
                        details + ")",
                    "VideoInit SDL_VIDEODRIVER=" + std::string(requested) + " { " + details + " }"};
  return RunError{"nenhuma sessão gráfica encontrada (" + details + ")", "VideoInit { " + details + " }"};
}

}  // namespace tl
