/*
 * Shrinks a picture one row at a time by averaging the source pixels that fall on each target
 * pixel. The caller pushes the rows from the top and then calls finish() once; the sums of one
 * target row are kept and written out when the next begins.
 */
#include "pictures/row_scaler.h"

#include <algorithm>

namespace tl {

RowScaler::RowScaler(PixelSize from, PixelSize to) : from_(from), to_(to) {
  to_.width = std::clamp(to_.width, 1, std::max(from_.width, 1));
  to_.height = std::clamp(to_.height, 1, std::max(from_.height, 1));
  column_of_.resize(static_cast<std::size_t>(from_.width));
  // Ten columns into four map as 0 0 0 1 1 2 2 2 3 3.
  for (int x = 0; x < from_.width; ++x)
    column_of_[x] = static_cast<std::uint32_t>(std::uint64_t(x) * to_.width / from_.width);
  sums_.assign(static_cast<std::size_t>(to_.width) * 5, 0);
  out_.size = to_;
  out_.rgba.assign(static_cast<std::size_t>(to_.width) * to_.height * 4, 0);
}

void RowScaler::push_row(std::span<const std::uint8_t> rgba) {
  if (row_ >= from_.height || rgba.size() < static_cast<std::size_t>(from_.width) * 4) return;
  const int target = static_cast<int>(std::uint64_t(row_) * to_.height / from_.height);
  if (target != out_row_) {
    flush();
    out_row_ = target;
  }
  const std::uint8_t* p = rgba.data();
  for (int x = 0; x < from_.width; ++x, p += 4) {
    std::uint64_t* s = &sums_[column_of_[x] * 5];
    // Colours are weighted by alpha, so unseen ones do not bleed in: opaque red beside transparent
    // green gives red 255, green 0, alpha 255 / 2 = 127.
    const std::uint64_t a = p[3];
    s[0] += p[0] * a;
    s[1] += p[1] * a;
    s[2] += p[2] * a;
    s[3] += a;
    s[4] += 1;
  }
  ++row_;
}

void RowScaler::flush() {
  std::uint8_t* out = &out_.rgba[static_cast<std::size_t>(out_row_) * to_.width * 4];
  for (int x = 0; x < to_.width; ++x, out += 4) {
    std::uint64_t* s = &sums_[static_cast<std::size_t>(x) * 5];
    if (s[4] == 0) continue;
    if (s[3] > 0) {
      out[0] = static_cast<std::uint8_t>(s[0] / s[3]);
      out[1] = static_cast<std::uint8_t>(s[1] / s[3]);
      out[2] = static_cast<std::uint8_t>(s[2] / s[3]);
    }
    out[3] = static_cast<std::uint8_t>(s[3] / s[4]);
    std::fill(s, s + 5, 0);
  }
}

PicturePixels RowScaler::finish() {
  if (row_ > 0) flush();
  // Rows pushed after this are turned away, as out_ has been given away.
  row_ = from_.height;
  return std::move(out_);
}

}  // namespace tl
