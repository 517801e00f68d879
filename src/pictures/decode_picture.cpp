/*
 * Tells the format from the bytes and hands them to that format's decoder, or to the SVG module
 * for SVGs. Decoding first asks for the natural size, fits it to the bound, and only then has
 * pixels made at that size. A problem found at any step is returned as a value in place of the
 * result.
 */
#include "pictures/decode_picture.h"

#include <algorithm>
#include <cmath>

#include "pictures/format_decoders.h"
#include "pictures/picture_format.h"

namespace tl {
namespace {

PictureSizeResult svg_size(std::span<const std::uint8_t> bytes, SvgModule* svg) {
  // The module is asked for its functions only here and in svg_pixels, so other formats never
  // touch it.
  const TintaleafSvgApi* api = svg ? svg->api() : nullptr;
  if (!api) return PictureProblem::Unsupported;
  double w = 0, h = 0;
  if (!api->size(bytes.data(), bytes.size(), &w, &h)) return PictureProblem::Unsupported;
  constexpr double kLargest = static_cast<double>(kMaxPicturePixels);
  // Written as negated comparisons so that NaN is refused too; it must come before the casts, as
  // converting a double too large for the integer is undefined.
  if (!(w <= kLargest) || !(h <= kLargest)) return PictureProblem::TooLarge;
  // Rounded up so that a fraction of a pixel is not cut off: 10.2 wide becomes 11.
  return checked_size(static_cast<std::uint64_t>(std::ceil(w)), static_cast<std::uint64_t>(std::ceil(h)));
}

PicturePixelsResult svg_pixels(std::span<const std::uint8_t> bytes, PixelSize size, SvgModule* svg) {
  const TintaleafSvgApi* api = svg ? svg->api() : nullptr;
  if (!api) return PictureProblem::Unsupported;
  PicturePixels pixels;
  pixels.size = size;
  // Widened before multiplying, so the byte count is not worked out in int.
  pixels.rgba.resize(static_cast<std::size_t>(size.width) * size.height * 4);
  if (!api->render(bytes.data(), bytes.size(), size.width, size.height, pixels.rgba.data()))
    return PictureProblem::Unsupported;
  return pixels;
}

}  // namespace

PictureSizeResult picture_size(std::span<const std::uint8_t> bytes, SvgModule* svg) {
  switch (picture_format(bytes)) {
    case PictureFormat::Png: return decoders::png_size(bytes);
    case PictureFormat::Jpeg: return decoders::jpeg_size(bytes);
    case PictureFormat::Gif: return decoders::gif_size(bytes);
    case PictureFormat::WebP: return decoders::webp_size(bytes);
    case PictureFormat::Svg: return svg_size(bytes, svg);
    case PictureFormat::Unknown: break;
  }
  return PictureProblem::Unsupported;
}

PicturePixelsResult decode_picture(std::span<const std::uint8_t> bytes, PixelSize bound, SvgModule* svg) {
  const PictureSizeResult natural = picture_size(bytes, svg);
  if (const auto* problem = std::get_if<PictureProblem>(&natural)) return *problem;
  // Each side takes the smaller of the caller's bound and the fixed limit, so a huge bound cannot
  // raise the limit.
  const PixelSize limit{std::min(bound.width, kMaxDecodedSide), std::min(bound.height, kMaxDecodedSide)};
  const PixelSize size = fitted_size(std::get<PixelSize>(natural), limit);
  switch (picture_format(bytes)) {
    case PictureFormat::Png: return decoders::png_pixels(bytes, size);
    case PictureFormat::Jpeg: return decoders::jpeg_pixels(bytes, size);
    case PictureFormat::Gif: return decoders::gif_pixels(bytes, size);
    case PictureFormat::WebP: return decoders::webp_pixels(bytes, size);
    case PictureFormat::Svg: return svg_pixels(bytes, size, svg);
    case PictureFormat::Unknown: break;
  }
  return PictureProblem::Unsupported;
}

}  // namespace tl
