/*
 * Makes small picture files as byte strings, so the tests need no files of their own. Most makers
 * drive the real encoder of the format and collect its output in a string, through a callback or a
 * buffer the library allocates. Two PNGs are special: one is valid but shrinks enormously when
 * packed, the other is put together chunk by chunk so that its header can claim a size its data
 * does not have. The JPEG, GIF and SVG makers drop the alpha of the colour.
 */
#include "pictures/picture_fixtures.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <webp/encode.h>
#include <zlib.h>

namespace tl::test {
namespace {

void append_png(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
// The string needs no flushing, but the function must exist: given null, libpng falls back to its
// own flush, which takes the io pointer for a FILE.
void flush_png(png_structp) {}

// The callback row_of fills the buffer for line y and must leave as many bytes as the colour type
// needs: four a pixel for RGBA, one for grey.
template <typename Row>
std::string write_png(PixelSize size, int colour_type, bool interlaced, Row row_of) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by jumping back here, and the caller then gets an empty string.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append_png, flush_png);
  png_set_IHDR(png, info, size.width, size.height, 8, colour_type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Adam7 takes seven passes, and libpng wants every row offered in each of them: 16 rows make 112
  // calls.
  const int passes = interlaced ? png_set_interlace_handling(png) : 1;
  std::vector<std::uint8_t> row;
  for (int pass = 0; pass < passes; ++pass)
    for (int y = 0; y < size.height; ++y) {
      row_of(row, y);
      png_write_row(png, row.data());
    }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Highest byte first, as PNG stores its numbers: 24 becomes 00 00 00 18.
void put_u32(std::string& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// The length counts the data alone, while the checksum covers type and data together. The type
// must have four characters.
void put_chunk(std::string& out, const char* type, const std::string& data) {
  put_u32(out, static_cast<std::uint32_t>(data.size()));
  std::string body = std::string(type, 4) + data;
  out += body;
  put_u32(out, static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

int append_gif(GifFileType* gif, const GifByteType* data, int length) {
  static_cast<std::string*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
  // giflib takes any other count for a failed write.
  return length;
}

}  // namespace

std::string png_of(PixelSize size, Rgba c, bool interlaced) {
  return write_png(size, PNG_COLOR_TYPE_RGBA, interlaced, [&](std::vector<std::uint8_t>& row, int) {
    row.clear();
    for (int x = 0; x < size.width; ++x) row.insert(row.end(), {c.r, c.g, c.b, c.a});
  });
}

// One grey byte a pixel, all zero, so deflate packs the rows at close to its best ratio.
std::string png_bomb(PixelSize size) {
  return write_png(size, PNG_COLOR_TYPE_GRAY, false, [&](std::vector<std::uint8_t>& row, int) {
    row.assign(static_cast<std::size_t>(size.width), 0);
  });
}

std::string png_claiming(PixelSize size) {
  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  put_u32(ihdr, static_cast<std::uint32_t>(size.width));
  put_u32(ihdr, static_cast<std::uint32_t>(size.height));
  // The explicit length keeps the zero bytes, which would otherwise end the literal. With the two
  // sizes this makes the 13 bytes of the header: depth 8, colour type 2 (RGB), then three zeros.
  ihdr += std::string("\x08\x02\x00\x00\x00", 5);
  put_chunk(out, "IHDR", ihdr);
  const std::string row(4, '\0');
  // compressBound gives the worst case; compress then writes the true length back, and the string
  // is trimmed to it.
  uLongf packed_size = compressBound(row.size());
  std::string packed(packed_size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packed_size, reinterpret_cast<const Bytef*>(row.data()), row.size());
  packed.resize(packed_size);
  put_chunk(out, "IDAT", packed);
  put_chunk(out, "IEND", "");
  return out;
}

std::string jpeg_of(PixelSize size, Rgba c) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  // Starting from null makes libjpeg allocate the buffer with malloc, hence the std::free below.
  unsigned char* buffer = nullptr;
  unsigned long length = 0;
  jpeg_mem_dest(&info, &buffer, &length);
  info.image_width = static_cast<JDIMENSION>(size.width);
  info.image_height = static_cast<JDIMENSION>(size.height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 95, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<std::uint8_t> row;
  for (int x = 0; x < size.width; ++x) row.insert(row.end(), {c.r, c.g, c.b});
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  // Copied only after finishing, which writes out the last bytes and sets the final length.
  std::string out(reinterpret_cast<const char*>(buffer), length);
  jpeg_destroy_compress(&info);
  std::free(buffer);
  return out;
}

std::string gif_of(PixelSize size, Rgba c) {
  std::string out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, append_gif, &error);
  // A GIF colour map must have a power of two entries, so black fills the second place; the lines
  // use index 0 alone.
  GifColorType colours[2] = {{c.r, c.g, c.b}, {0, 0, 0}};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  EGifPutScreenDesc(gif, size.width, size.height, 1, 0, map);
  EGifPutImageDesc(gif, 0, 0, size.width, size.height, false, nullptr);
  std::vector<GifPixelType> line(static_cast<std::size_t>(size.width), 0);
  for (int y = 0; y < size.height; ++y) EGifPutLine(gif, line.data(), size.width);
  // Closing writes the trailer through append_gif, so it must come before out is returned.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

std::string webp_of(PixelSize size, Rgba c) {
  std::vector<std::uint8_t> rgba;
  for (int i = 0; i < size.width * size.height; ++i) rgba.insert(rgba.end(), {c.r, c.g, c.b, c.a});
  std::uint8_t* out = nullptr;
  // The fourth argument is the stride in bytes, not in pixels.
  const std::size_t n = WebPEncodeLosslessRGBA(rgba.data(), size.width, size.height, size.width * 4, &out);
  std::string bytes(reinterpret_cast<const char*>(out), n);
  WebPFree(out);
  return bytes;
}

std::string svg_of(PixelSize size, Rgba c) {
  char text[400];
  std::snprintf(text, sizeof text,
                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%d\" height=\"%d\">"
                "<rect width=\"100%%\" height=\"100%%\" fill=\"rgb(%d,%d,%d)\"/></svg>",
                size.width, size.height, c.r, c.g, c.b);
  return text;
}

}  // namespace tl::test
