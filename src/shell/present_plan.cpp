/*
 * Decides from the passed state alone whether a frame is swapped or copied in rectangles. What
 * rules out copying is tested first, then what forces a whole copy, and only then are the changed
 * rectangles clipped and used.
 */
#include "shell/present_plan.h"

#include <algorithm>

namespace tl {

std::vector<DamageRect> clip_rects(std::vector<DamageRect> rects, PixelSize size) {
  std::vector<DamageRect> out;
  out.reserve(rects.size());
  for (DamageRect r : rects) {
    // For a width of 100, x from 90 to 120 is cut to 90 to 100, while 110 to 120 collapses to 100
    // to 100 and is dropped below.
    r.x0 = std::clamp(r.x0, 0, size.width);
    r.x1 = std::clamp(r.x1, 0, size.width);
    r.y0 = std::clamp(r.y0, 0, size.height);
    r.y1 = std::clamp(r.y1, 0, size.height);
    if (r.x1 > r.x0 && r.y1 > r.y0) out.push_back(r);
  }
  return out;
}

PresentPlan plan_present(const PresentState& s, std::vector<DamageRect> changed) {
  const bool sizes_agree = s.window && *s.window == s.frame && s.back_buffer && *s.back_buffer == s.frame;
  if (s.first_frame || !s.can_copy_parts || s.request_failed || !sizes_agree || s.frame.width <= 0 || s.frame.height <= 0)
    return {PresentKind::Swap, {}};
  const DamageRect whole{0, 0, s.frame.width, s.frame.height};
  // After a swap the back buffer's contents are undefined: the first copy
  // after it draws and copies everything.
  if (s.must_show_whole || !s.back_buffer_holds_screen || changed.empty()) return {PresentKind::CopyParts, {whole}};
  std::vector<DamageRect> rects = clip_rects(std::move(changed), s.frame);
  if (rects.empty()) rects = {whole};
  return {PresentKind::CopyParts, std::move(rects)};
}

}  // namespace tl
