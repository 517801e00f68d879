// Arbitrary bytes through the one entry point of the picture decoders, as the
// worker calls it: the format is told by the bytes, so one target reaches
// PNG, JPEG, GIF, WebP and SVG. Whatever decodes must have the size it says,
// within the bound, and the header's size must agree with the pixels'.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "pictures/decode_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static tl::SvgModule svg(std::vector<std::string>{TINTALEAF_SVG_MODULE});
  const std::span<const std::uint8_t> bytes(data, size);
  const tl::PictureSizeResult natural = tl::picture_size(bytes, &svg);
  const tl::PicturePixelsResult pixels = tl::decode_picture(bytes, {96, 96}, &svg);
  if (const auto* p = std::get_if<tl::PicturePixels>(&pixels)) {
    if (p->size.width < 1 || p->size.height < 1 || p->size.width > 96) std::abort();
    if (p->rgba.size() != std::size_t(p->size.width) * p->size.height * 4) std::abort();
    if (!std::holds_alternative<tl::PixelSize>(natural)) std::abort();  // pixels without a size
    const tl::PixelSize n = std::get<tl::PixelSize>(natural);
    if (p->size.width > n.width || p->size.height > n.height) std::abort();  // never enlarged
  }
  return 0;
}
