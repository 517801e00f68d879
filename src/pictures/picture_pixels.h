#pragma once
// Decoded pictures and the limits on what we decode.
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "contracts/screen_units.h"
#include "pictures/picture_problem.h"

namespace tl {

// A file longer than this is not read as a picture.
inline constexpr std::size_t kMaxPictureFileBytes = std::size_t{64} << 20;
// Nor a picture of more pixels than this, whatever its file's size.
inline constexpr std::uint64_t kMaxPicturePixels = 100'000'000;
// The largest side of a decoded picture (what a GPU takes as a texture).
inline constexpr int kMaxDecodedSide = 8192;

// 8-bit RGBA, straight alpha, rows from the top, `size.width * 4` bytes each.
struct PicturePixels {
  PixelSize size;
  std::vector<std::uint8_t> rgba;
};

using PictureSizeResult = std::variant<PixelSize, PictureProblem>;
using PicturePixelsResult = std::variant<PicturePixels, PictureProblem>;

// The picture's natural size, checked against the limits.
PictureSizeResult checked_size(std::uint64_t width, std::uint64_t height);

// The largest size within `bound` with the proportions of `natural`, never
// larger than `natural`, at least 1 × 1.
PixelSize fitted_size(PixelSize natural, PixelSize bound);

}  // namespace tl
