#pragma once
// One reader per format, each over a well-kept library: the natural size
// from the header alone, and the pixels shrunk to `size` (at most the
// natural size) while they are decoded. Damaged data is a problem value,
// never a crash or a wait. Used through decode_picture.h.
#include <cstdint>
#include <span>

#include "pictures/picture_pixels.h"

namespace tl::decoders {

using Bytes = std::span<const std::uint8_t>;

PictureSizeResult png_size(Bytes bytes);
PicturePixelsResult png_pixels(Bytes bytes, PixelSize size);
PictureSizeResult jpeg_size(Bytes bytes);
PicturePixelsResult jpeg_pixels(Bytes bytes, PixelSize size);
PictureSizeResult gif_size(Bytes bytes);
PicturePixelsResult gif_pixels(Bytes bytes, PixelSize size);
PictureSizeResult webp_size(Bytes bytes);
PicturePixelsResult webp_pixels(Bytes bytes, PixelSize size);

}  // namespace tl::decoders
