/*
 * Builds an ordered candidate list from the user's request or the session's variables, then sorts
 * each name into one of two places: drivers to try, or left_out with the reason. SDL and the
 * environment are not touched here; the caller hands in the settings and the probe, so the outcome
 * depends only on those two.
 */
#include "shell/video_driver_choice.h"

#include <algorithm>
#include <string_view>

namespace tl {
namespace {

std::vector<std::string> split_list(std::string_view list) {
  std::vector<std::string> out;
  while (!list.empty()) {
    const std::size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    // Without a further comma, substr has taken the whole rest and this empties the list, which
    // ends the loop. The input " x11,,x11 " gives just "x11": blanks are trimmed, the empty name
    // is dropped and so is the repeat.
    list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (!name.empty() && std::find(out.begin(), out.end(), name) == out.end()) out.emplace_back(name);
  }
  return out;
}

bool shows_no_window(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

const char* seat_problem(WaylandSeat seat) {
  switch (seat) {
    case WaylandSeat::Present:
      return nullptr;
    case WaylandSeat::Absent:
      return "o compositor Wayland não oferece teclado nem ponteiro (wl_seat)";
    case WaylandSeat::NoCompositor:
      return "nenhum compositor Wayland respondeu à conexão";
    case WaylandSeat::NoAnswer:
      return "o compositor Wayland não respondeu a tempo";
  }
  return nullptr;
}

}  // namespace

VideoPlan plan_video_drivers(const VideoEnvironment& env, const std::function<WaylandSeat()>& probe_seat) {
  VideoPlan plan;
  std::vector<std::string> candidates;
  // A value such as " , " splits into no names and counts as no request, so the session's order
  // applies.
  if (env.requested && !split_list(*env.requested).empty()) {
    plan.requested = true;
    candidates = split_list(*env.requested);
  } else if (env.wayland_display || !env.x11_display) {
    candidates = {"wayland", "x11"};
  } else {
    candidates = {"x11", "wayland"};
  }
  std::optional<WaylandSeat> seat;
  for (const std::string& driver : candidates) {
    if (shows_no_window(driver)) {
      plan.left_out.push_back(driver + ": não mostra janela alguma");
      continue;
    }
    if (driver == "wayland") {
      if (!seat) seat = probe_seat();
      if (const char* problem = seat_problem(*seat)) {
        plan.left_out.push_back(driver + ": " + problem);
        continue;
      }
    }
    plan.drivers.push_back(driver);
  }
  return plan;
}

}  // namespace tl
