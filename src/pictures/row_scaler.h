#pragma once
// Shrinks a picture while its rows arrive, so that a decoder never holds
// more than one source row and the result: a 10,000-pixel-wide picture shown
// 700 pixels wide costs 700 pixels of memory per row, not 10,000. Each output
// pixel is the average of the source pixels that fall on it, weighted by
// their alpha so that transparent pixels lend no colour.
#include <cstdint>
#include <span>
#include <vector>

#include "pictures/picture_pixels.h"

namespace tl {

class RowScaler {
 public:
  // `to` is at most `from` on each side.
  RowScaler(PixelSize from, PixelSize to);
  // The next source row, `from.width` RGBA pixels; rows past the last are ignored.
  void push_row(std::span<const std::uint8_t> rgba);
  // The picture, once every source row came (missing rows stay transparent).
  PicturePixels finish();

 private:
  void flush();

  PixelSize from_, to_;
  int row_ = 0;       // source rows pushed
  int out_row_ = 0;   // the output row being summed
  std::vector<std::uint32_t> column_of_;  // output column of each source column
  std::vector<std::uint64_t> sums_;       // per output pixel: r*a, g*a, b*a, a, count
  PicturePixels out_;
};

}  // namespace tl
