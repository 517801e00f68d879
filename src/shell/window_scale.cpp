/*
 * Gathers what the desktop says about scaling into sources_, has display_scale turn it into one
 * scale, and converts sizes, pointer positions and rectangles with it. The constructor makes a
 * first estimate without a window; refresh adds the window's measurements and replaces the scale
 * when the result differs. The conversions use the scale of the last refresh, so one that returns
 * true changes what they give.
 */
#include "shell/window_scale.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "imgui.h"

namespace tl {
namespace {

// How often the X resources are read again (a round trip to the server).
constexpr double kPollInterval = 1.0;

std::optional<std::string> env(const char* name) {
  const char* v = std::getenv(name);
  if (!v) return std::nullopt;
  return std::string(v);
}

}  // namespace

WindowScale::WindowScale() {
  // The driver's name is null until SDL's video is running, and the X resources would then be
  // skipped, so video has to be started first.
  const char* driver = SDL_GetCurrentVideoDriver();
  sources_.x11 = driver && std::strcmp(driver, "x11") == 0;
  sources_.gdk_scale = env("GDK_SCALE");
  sources_.gdk_dpi_scale = env("GDK_DPI_SCALE");
  if (sources_.x11) sources_.x_resources = resources_.read();
  scale_ = display_scale(sources_);
}

bool WindowScale::refresh(SDL_Window* window, double now, std::optional<double> text_scaling_factor) {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  sources_.window = {w, h};
  sources_.drawable = {pw, ph};
  sources_.text_scaling_factor = text_scaling_factor;
  // next_poll_ starts at 0, so the first refresh reads the resources again; after that, a second
  // has to pass between reads.
  if (sources_.x11 && now >= next_poll_) {
    sources_.x_resources = resources_.read();
    next_poll_ = now + kPollInterval;
  }
  const DisplayScale scale = display_scale(sources_);
  if (scale == scale_) return false;
  scale_ = scale;
  return true;
}

void WindowScale::apply(ImGuiIO& io, SDL_Window* window) const {
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  SDL_GL_GetDrawableSize(window, &pw, &ph);
  const PointSize points = tl::to_points(WindowUnits{w, h}, scale_);
  io.DisplaySize = ImVec2(points.width, points.height);
  // From the sizes themselves, so that the renderer's clip rectangles cover
  // the drawable exactly.
  if (points.width > 0 && points.height > 0)
    io.DisplayFramebufferScale = ImVec2(static_cast<float>(pw) / points.width, static_cast<float>(ph) / points.height);
  const float k = scale_.window_units_per_point;
  // ImGui marks a missing pointer with -FLT_MAX, which must not be scaled into something that
  // looks like a position. With k = 2, a pointer at 300 becomes 150.
  if (k != 1.0f && io.MousePos.x > -FLT_MAX / 2 && io.MousePos.y > -FLT_MAX / 2)
    io.MousePos = ImVec2(io.MousePos.x / k, io.MousePos.y / k);
}

void WindowScale::to_points(FrameInput& input) const {
  const float k = scale_.window_units_per_point;
  if (k == 1.0f) return;
  // Changes the events in place, so a second call on the same input would divide the positions
  // twice.
  for (InputEvent& e : input.events) {
    if (auto* b = std::get_if<MouseButtonEvent>(&e)) {
      b->x /= k;
      b->y /= k;
    } else if (auto* m = std::get_if<MouseMove>(&e)) {
      m->x /= k;
      m->y /= k;
    }
  }
}

App::TextInputRect WindowScale::to_window(const App::TextInputRect& r) const {
  const float k = scale_.window_units_per_point;
  auto at = [k](int v) { return static_cast<int>(std::lround(static_cast<float>(v) * k)); };
  // Rounds to the nearest unit: with k = 1.5, a position of 3 becomes 4.5 and then 5. Width and
  // height stay at least 1, so a caret of zero width still gives a rectangle with an area.
  return {at(r.x), at(r.y), std::max(1, at(r.w)), std::max(1, at(r.h))};
}

}  // namespace tl
