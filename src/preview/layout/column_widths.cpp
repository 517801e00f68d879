/*
 * Fits table columns into a width by lowering one common cap onto the widest of them.
 */
#include "preview/layout/column_widths.h"

#include <algorithm>

namespace tl::preview {

std::vector<float> fit_columns(const std::vector<float>& natural, float available, float min_width) {
  std::vector<float> widths(natural.size());
  float total = 0;
  for (std::size_t i = 0; i < natural.size(); ++i) {
    widths[i] = std::max(natural[i], min_width);
    total += widths[i];
  }
  if (total <= available || widths.empty()) return widths;

  // The common cap: narrow columns keep their width, the rest share what is left.
  std::vector<float> sorted = widths;
  std::sort(sorted.begin(), sorted.end());
  float remaining = available;
  float cap = min_width;
  for (std::size_t k = 0; k < sorted.size(); ++k) {
    // Goes from the narrowest up, sharing what is left equally. Widths 20, 100 and 200 in 200: 20
    // is under 66.7 and stays, then 100 exceeds 180 / 2, so the cap is 90.
    float share = remaining / static_cast<float>(sorted.size() - k);
    if (sorted[k] > share) {
      cap = share;
      break;
    }
    remaining -= sorted[k];
  }
  cap = std::max(cap, min_width);
  for (float& w : widths) w = std::min(w, cap);
  return widths;
}

}  // namespace tl::preview
