#pragma once
// The one way into the picture decoders, whatever the format: the natural
// size (cheap: the header), and the pixels shrunk to fit a bound. The format
// is told by the bytes. Runs on a worker, never on the frame: a large
// picture takes tens of milliseconds.
#include <cstdint>
#include <span>

#include "pictures/picture_pixels.h"
#include "pictures/svg_module.h"

namespace tl {

// `svg` is loaded only when the bytes are an SVG; absent: SVGs are not supported.
PictureSizeResult picture_size(std::span<const std::uint8_t> bytes, SvgModule* svg);
// The picture at its natural size, or smaller to fit `bound` (and never
// wider or taller than kMaxDecodedSide).
PicturePixelsResult decode_picture(std::span<const std::uint8_t> bytes, PixelSize bound, SvgModule* svg);

}  // namespace tl
