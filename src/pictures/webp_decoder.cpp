// WebP through libwebp, which shrinks while it decodes. An animated WebP
// is refused by the simple decoder and shows as not supported.
#include <webp/decode.h>

#include "pictures/format_decoders.h"

namespace tl::decoders {

PictureSizeResult webp_size(Bytes bytes) {
  int width = 0, height = 0;
  // Reads the dimensions from the header without decoding pixels, so asking for a size stays cheap
  // even for a large picture.
  if (!WebPGetInfo(bytes.data(), bytes.size(), &width, &height)) return PictureProblem::Unsupported;
  return checked_size(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

PicturePixelsResult webp_pixels(Bytes bytes, PixelSize size) {
  WebPDecoderConfig config;
  // Must run before a field of config is set, because it resets the whole struct; it fails when
  // the library's ABI does not match the header.
  if (!WebPInitDecoderConfig(&config)) return PictureProblem::Unsupported;
  if (WebPGetFeatures(bytes.data(), bytes.size(), &config.input) != VP8_STATUS_OK) return PictureProblem::Unsupported;
  if (config.input.has_animation) return PictureProblem::Unsupported;
  const PictureSizeResult natural = checked_size(static_cast<std::uint64_t>(config.input.width),
                                                 static_cast<std::uint64_t>(config.input.height));
  // A refused natural size ends here, before memory is allocated for pixels.
  if (const auto* problem = std::get_if<PictureProblem>(&natural)) return *problem;
  const PixelSize out = fitted_size(std::get<PixelSize>(natural), size);
  PicturePixels pixels;
  pixels.size = out;
  // The cast makes the product a size_t from the first factor on: 700 by 500 gives 1,400,000
  // bytes.
  pixels.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
  config.options.use_scaling = 1;
  config.options.scaled_width = out.width;
  config.options.scaled_height = out.height;
  config.output.colorspace = MODE_RGBA;
  // libwebp writes straight into pixels.rgba, so the vector must not be resized between here and
  // the end of WebPDecode.
  config.output.is_external_memory = 1;
  config.output.u.RGBA.rgba = pixels.rgba.data();
  config.output.u.RGBA.stride = out.width * 4;
  config.output.u.RGBA.size = pixels.rgba.size();
  const VP8StatusCode status = WebPDecode(bytes.data(), bytes.size(), &config);
  // Runs before the status check so that both outcomes release what libwebp holds; external memory
  // stays ours.
  WebPFreeDecBuffer(&config.output);
  if (status != VP8_STATUS_OK) return PictureProblem::Unsupported;
  return pixels;
}

}  // namespace tl::decoders
