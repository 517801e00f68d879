// PNG through libpng. Its errors arrive by longjmp: everything with a
// destructor is made before the setjmp and only plain values change after it.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "pictures/format_decoders.h"
#include "pictures/row_scaler.h"

namespace tl::decoders {
namespace {

// Ancillary chunks (text, profiles) may say they inflate to gigabytes.
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;

struct Reader {
  Bytes bytes;
  std::size_t at = 0;
};

void read_bytes(png_structp png, png_bytep out, png_size_t length) {
  auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
  if (length > reader->bytes.size() - reader->at) png_error(png, "truncated");
  std::memcpy(out, reader->bytes.data() + reader->at, length);
  reader->at += length;
}

void quiet_warning(png_structp, png_const_charp) {}
// libpng's own error handler prints to stderr before it jumps back.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }

std::uint32_t big_endian(const std::uint8_t* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Everything libpng may jump out of, in a frame of its own: the caller's
// setjmp sees only its own plain values change.
__attribute__((noinline)) void read_rows(png_structp png, png_infop info, Reader& reader, PixelSize from,
                                         RowScaler& scaler, std::vector<std::uint8_t>& row,
                                         std::vector<std::uint8_t>& whole, volatile bool& too_large) {
  png_set_read_fn(png, &reader, read_bytes);
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_chunk_malloc_max(png, kMaxChunkBytes);
  png_set_chunk_cache_max(png, 1000);
  png_read_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (width != static_cast<png_uint_32>(from.width) || height != static_cast<png_uint_32>(from.height))
    png_error(png, "size");
  const int type = png_get_color_type(png, info);
  if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
  if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
  if (png_get_bit_depth(png, info) < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
  png_set_strip_16(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != row.size()) png_error(png, "row size");
  if (passes > 1) {
    // Seven passes need the whole picture at once: bounded by a quarter of
    // the pixel limit, as a non-interlaced one never is.
    if (std::uint64_t{width} * height > kMaxPicturePixels / 4) {
      too_large = true;
      png_error(png, "interlaced and large");
    }
    whole.resize(row.size() * height);
    for (int pass = 0; pass < passes; ++pass)
      for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, whole.data() + row.size() * y, nullptr);
    for (png_uint_32 y = 0; y < height; ++y) scaler.push_row({whole.data() + row.size() * y, row.size()});
  } else {
    for (png_uint_32 y = 0; y < height; ++y) {
      png_read_row(png, row.data(), nullptr);
      scaler.push_row(row);
    }
  }
}

}  // namespace

PictureSizeResult png_size(Bytes bytes) {
  // The signature, then the IHDR chunk, which must come first: length 13,
  // type, width, height.
  if (bytes.size() < 24 || std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) return PictureProblem::Unsupported;
  return checked_size(big_endian(bytes.data() + 16), big_endian(bytes.data() + 20));
}

PicturePixelsResult png_pixels(Bytes bytes, PixelSize size) {
  const PictureSizeResult natural = png_size(bytes);
  if (const auto* problem = std::get_if<PictureProblem>(&natural)) return *problem;
  const PixelSize from = std::get<PixelSize>(natural);
  RowScaler scaler(from, size);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(from.width) * 4);
  // Interlaced pictures arrive in seven passes over the whole picture.
  std::vector<std::uint8_t> whole;
  Reader reader{bytes};

  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (!png) return PictureProblem::Unsupported;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return PictureProblem::Unsupported;
  }
  volatile bool too_large = false;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return too_large ? PictureProblem::TooLarge : PictureProblem::Unsupported;
  }
  read_rows(png, info, reader, from, scaler, row, whole, too_large);
  png_destroy_read_struct(&png, &info, nullptr);
  return scaler.finish();
}

}  // namespace tl::decoders
