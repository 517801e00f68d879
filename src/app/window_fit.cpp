#include "app/window_fit.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tl {
namespace {

std::int64_t overlap(std::int64_t a0, std::int64_t a1, std::int64_t b0, std::int64_t b1) {
  return std::max<std::int64_t>(0, std::min(a1, b1) - std::max(a0, b0));
}

// The area the window's rectangle shares with the screen; 64 bits, so that
// no stored number can overflow it.
std::int64_t shared_area(const WindowPlace& w, const ScreenRect& s) {
  const std::int64_t x = w.position->x, y = w.position->y;
  return overlap(x, x + w.width, s.x, std::int64_t{s.x} + s.width) *
         overlap(y, y + w.height, s.y, std::int64_t{s.y} + s.height);
}

// The start that keeps a span of `size` inside [lo, lo + room), as close to
// `at` as it can.
int clamp_start(int at, int size, int lo, int room) { return std::clamp(at, lo, lo + std::max(0, room - size)); }

}  // namespace

std::optional<WindowPlace> fit_window_place(const WindowPlace& saved, const std::vector<ScreenRect>& screens) {
  if (saved.width <= 0 || saved.height <= 0) return std::nullopt;
  std::vector<ScreenRect> usable;
  std::copy_if(screens.begin(), screens.end(), std::back_inserter(usable),
               [](const ScreenRect& s) { return s.width > 0 && s.height > 0; });
  WindowPlace fitted = saved;
  if (usable.empty()) {
    fitted.position.reset();
    return fitted;
  }
  const ScreenRect* screen = &usable.front();
  std::int64_t best = 0;
  if (saved.position)
    for (const ScreenRect& s : usable)
      if (std::int64_t area = shared_area(saved, s); area > best) {
        best = area;
        screen = &s;
      }
  fitted.width = std::min(saved.width, screen->width);
  fitted.height = std::min(saved.height, screen->height);
  if (!saved.position) return fitted;
  if (best == 0) {
    fitted.position = ScreenPoint{screen->x + (screen->width - fitted.width) / 2,
                                  screen->y + (screen->height - fitted.height) / 2};
    return fitted;
  }
  fitted.position = ScreenPoint{clamp_start(saved.position->x, fitted.width, screen->x, screen->width),
                                clamp_start(saved.position->y, fitted.height, screen->y, screen->height)};
  return fitted;
}

}  // namespace tl
