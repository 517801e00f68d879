#include "text/typewriter_scroll.h"

#include <algorithm>
#include <cmath>

namespace tl::editor {
namespace {

constexpr double kGlideTime = 0.04;  // seconds for the remaining distance to shrink by e
constexpr float kClose = 0.5f;       // pixels

}  // namespace

float typewriter_target(float row_top, float row_height, float view_height, float content_height) {
  const float highest = std::max(0.0f, content_height - view_height / 2);
  return std::clamp(std::floor(row_top + row_height / 2 - view_height / 2), 0.0f, highest);
}

float glide_step(float current, float target, double dt) {
  const float distance = target - current;
  if (std::fabs(distance) <= kClose) return target;
  if (!(dt > 0)) return current;
  float step = distance * static_cast<float>(1.0 - std::exp(-std::min(dt, 1.0) / kGlideTime));
  // At least a pixel a frame: scroll positions are whole pixels, and a step
  // below one would never get there.
  if (std::fabs(step) < 1) step = std::copysign(std::min(1.0f, std::fabs(distance)), distance);
  const float next = current + step;
  return std::fabs(target - next) <= kClose ? target : next;
}

}  // namespace tl::editor
