#include "app/text_zoom.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <variant>

#include "app/editor_app.h"
#include "contracts/frame_input.h"

namespace tl {

int next_zoom(int percent, cmd::ZoomStep step) {
  // Off-step levels (none are written, but bounds may change) snap to a step first.
  const int on_step = std::clamp((percent + kZoomStep / 2) / kZoomStep * kZoomStep, kZoomMin, kZoomMax);
  switch (step) {
    case cmd::ZoomStep::In: return std::min(on_step + kZoomStep, kZoomMax);
    case cmd::ZoomStep::Out: return std::max(on_step - kZoomStep, kZoomMin);
    case cmd::ZoomStep::Reset: return kZoomNormal;
  }
  return kZoomNormal;
}

std::optional<int> read_zoom(std::string_view stored) {
  int value = 0;
  const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
  if (error != std::errc() || end != stored.data() + stored.size()) return std::nullopt;
  if (value < kZoomMin || value > kZoomMax || value % kZoomStep != 0) return std::nullopt;
  return value;
}

int zoom_percent(EditorApp& app) {
  if (!app.zoom.percent) {
    std::optional<std::string> stored;
    if (app.services.storage) stored = app.services.storage->get_string(std::string(kZoomStorageKey));
    app.zoom.percent = stored ? read_zoom(*stored).value_or(kZoomNormal) : kZoomNormal;
  }
  return *app.zoom.percent;
}

float zoom_factor(EditorApp& app) { return static_cast<float>(zoom_percent(app)) / 100.0f; }

void zoom(EditorApp& app, cmd::ZoomStep step) {
  const int level = next_zoom(zoom_percent(app), step);
  if (level != *app.zoom.percent && app.services.storage) {
    app.services.storage->set_string(std::string(kZoomStorageKey), std::to_string(level));
    app.services.storage->flush();
  }
  app.zoom.percent = level;
  // Also at a bound, so that the key is seen to have been heard.
  app.set_status("Zoom: " + std::to_string(level) + "%");
}

void take_zoom_wheel(EditorApp& app, FrameInput& input) {
  // Over the central area, where the panes are (not the bars), as the
  // pointer was at the end of the last frame or moved to in this one.
  ImVec2 pointer = ImGui::GetIO().MousePos;
  const float bottom = ImGui::GetIO().DisplaySize.y - app.panel_heights.bottom;
  std::vector<InputEvent>& events = input.events;
  for (std::size_t i = 0; i < events.size();) {
    if (const auto* m = std::get_if<MouseMove>(&events[i])) pointer = ImVec2(m->x, m->y);
    const auto* wheel = std::get_if<MouseWheel>(&events[i]);
    if (!wheel || !wheel->mods.ctrl || pointer.y < app.panel_heights.top || pointer.y >= bottom) {
      ++i;
      continue;
    }
    // A touchpad turns in fractions of a notch: each turn is one step.
    if (wheel->dy != 0) app.queue.push_back(cmd::Zoom{wheel->dy > 0 ? cmd::ZoomStep::In : cmd::ZoomStep::Out});
    events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

}  // namespace tl
