/*
 * Checks picture sizes against the limits and scales them down to fit a bound.
 */
#include "pictures/picture_pixels.h"

#include <algorithm>
#include <cmath>

namespace tl {

PictureSizeResult checked_size(std::uint64_t width, std::uint64_t height) {
  if (width == 0 || height == 0) return PictureProblem::Unsupported;
  // The sides are tested first, so the product cannot overflow 64 bits.
  if (width > kMaxPicturePixels || height > kMaxPicturePixels || width * height > kMaxPicturePixels)
    return PictureProblem::TooLarge;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

PixelSize fitted_size(PixelSize natural, PixelSize bound) {
  const double w = std::max(natural.width, 1), h = std::max(natural.height, 1);
  // 4000 × 1000 in 800 × 600 takes the scale 0.2 and gives 800 × 200.
  const double scale = std::min({1.0, std::max(bound.width, 1) / w, std::max(bound.height, 1) / h});
  return {std::max(1, static_cast<int>(std::lround(w * scale))), std::max(1, static_cast<int>(std::lround(h * scale)))};
}

}  // namespace tl
