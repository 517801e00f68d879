#include "look/popup_place.h"

#include <algorithm>

namespace tl {
namespace {

// Keeps [start, start + size] inside [lo, hi]; its start wins when it
// cannot all fit.
float fit(float start, float size, float lo, float hi) { return std::max(std::min(start, hi - size), lo); }

// Below the anchor [lo, hi], else above it, else shifted.
float place_along(float lo, float hi, float size, float area_lo, float area_hi) {
  const float start = hi + size <= area_hi ? hi : lo - size >= area_lo ? lo - size : area_hi - size;
  return fit(start, size, area_lo, area_hi);
}

// Across: from the anchor's left edge, else ending at its right edge, else
// shifted.
float place_across(float lo, float hi, float size, float area_lo, float area_hi) {
  const float start = lo + size <= area_hi ? lo : hi - size >= area_lo ? hi - size : area_hi - size;
  return fit(start, size, area_lo, area_hi);
}

}  // namespace

ImVec2 place_popup(const PopupAnchor& anchor, ImVec2 size, const PopupArea& area) {
  return {place_across(anchor.min.x, anchor.max.x, size.x, area.min.x, area.max.x),
          place_along(anchor.min.y, anchor.max.y, size.y, area.min.y, area.max.y)};
}

}  // namespace tl
