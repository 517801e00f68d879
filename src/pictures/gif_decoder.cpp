// GIF through giflib: the first frame, placed on the picture's canvas
// (transparent around it), with its transparent colour when it has one.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "pictures/format_decoders.h"
#include "pictures/row_scaler.h"

namespace tl::decoders {
namespace {

// Where giflib's reading has got to in the bytes; `at` never passes their end.
struct Reader {
  Bytes bytes;
  std::size_t at = 0;
};

// Gives at most what is left, so at the end of the data the count falls short of `length`, which
// giflib takes as a failed read.
int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* reader = static_cast<Reader*>(gif->UserData);
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max(length, 0)), reader->bytes.size() - reader->at);
  std::memcpy(out, reader->bytes.data() + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

// Closes the file on every way out of gif_pixels, early returns included.
struct GifFile {
  GifFileType* gif = nullptr;
  ~GifFile() {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};

// The low byte comes first: 0x40 0x01 is 0x0140, or 320.
std::uint16_t little_endian(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

}  // namespace

PictureSizeResult gif_size(Bytes bytes) {
  // "GIF89a", then the logical screen's width and height.
  if (bytes.size() < 10) return PictureProblem::Unsupported;
  return checked_size(little_endian(bytes.data() + 6), little_endian(bytes.data() + 8));
}

// Walks the records to the first image, then builds the canvas row by row and pushes each into the
// scaler, so the full-size canvas is never held in memory.
PicturePixelsResult gif_pixels(Bytes bytes, PixelSize size) {
  const PictureSizeResult natural = gif_size(bytes);
  if (const auto* problem = std::get_if<PictureProblem>(&natural)) return *problem;
  const PixelSize canvas = std::get<PixelSize>(natural);
  Reader reader{bytes};
  // Declared after `reader`, so the file is closed while the reader it points to still exists.
  GifFile file;
  int error = 0;
  file.gif = DGifOpen(&reader, read_bytes, &error);
  if (!file.gif) return PictureProblem::Unsupported;
  GifFileType* gif = file.gif;

  // This value is -1, which no pixel index equals, so without a graphics block every index can be
  // drawn. Of several blocks before the frame, the last one read counts.
  int transparent = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK) return PictureProblem::Unsupported;
    if (type == TERMINATE_RECORD_TYPE) return PictureProblem::Unsupported;  // no frame at all
    if (type == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return PictureProblem::Unsupported;
      // The first byte is the block's length; the control block needs the four bytes after it.
      if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) {
        GraphicsControlBlock gcb;
        if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) transparent = gcb.TransparentColor;
      }
      // The extension's remaining blocks have to be read through before giflib can find the next
      // record.
      while (ext)
        if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return PictureProblem::Unsupported;
      continue;
    }
    if (type != IMAGE_DESC_RECORD_TYPE) continue;
    if (DGifGetImageDesc(gif) != GIF_OK) return PictureProblem::Unsupported;
    break;
  }

  const GifImageDesc& frame = gif->Image;
  // The frame's own colours win over the file's shared ones.
  const ColorMapObject* colours = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
  if (!colours || !colours->Colors || frame.Width <= 0 || frame.Height <= 0) return PictureProblem::Unsupported;
  // The frame has its own size, which may exceed the canvas already checked.
  if (std::uint64_t(frame.Width) * frame.Height > kMaxPicturePixels) return PictureProblem::TooLarge;
  const int frame_w = frame.Width, frame_h = frame.Height;

  // The frame's rows in the order they are stored; an interlaced frame
  // stores them in four passes, so it is kept whole (one byte a pixel).
  std::vector<GifPixelType> indices;
  std::vector<GifPixelType> line(static_cast<std::size_t>(frame_w));
  if (frame.Interlace) {
    // A quarter of the usual limit, because these indices are all in memory at once.
    if (std::uint64_t(frame_w) * frame_h > kMaxPicturePixels / 4) return PictureProblem::TooLarge;
    indices.resize(static_cast<std::size_t>(frame_w) * frame_h);
    // For a height of 10 the passes fill rows 0 8, then 4, then 2 6, then 1 3 5 7 9.
    static constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = kStart[pass]; y < frame_h; y += kStep[pass])
        if (DGifGetLine(gif, &indices[static_cast<std::size_t>(y) * frame_w], frame_w) != GIF_OK)
          return PictureProblem::Unsupported;
  }

  RowScaler scaler(canvas, size);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(canvas.width) * 4);
  for (int y = 0; y < canvas.height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    // The canvas row counted from the frame's top: with a top of 3, canvas row 5 is frame row 2.
    // Rows outside the frame stay transparent.
    const int fy = y - frame.Top;
    if (fy >= 0 && fy < frame_h) {
      const GifPixelType* source = nullptr;
      if (frame.Interlace) {
        source = &indices[static_cast<std::size_t>(fy) * frame_w];
      } else {
        // Lines come only in stored order; fy rises by one each time, so each call yields the row
        // wanted.
        if (DGifGetLine(gif, line.data(), frame_w) != GIF_OK) return PictureProblem::Unsupported;
        source = line.data();
      }
      for (int fx = 0; fx < frame_w; ++fx) {
        const int x = frame.Left + fx;
        const int index = source[fx];
        // A skipped pixel keeps the zeros of the fill, so indices beyond the colour table come out
        // transparent as well.
        if (x < 0 || x >= canvas.width || index == transparent || index >= colours->ColorCount) continue;
        std::uint8_t* p = &row[static_cast<std::size_t>(x) * 4];
        p[0] = colours->Colors[index].Red;
        p[1] = colours->Colors[index].Green;
        p[2] = colours->Colors[index].Blue;
        p[3] = 255;
      }
    }
    scaler.push_row(row);
  }
  // A frame that runs past the canvas is read to its end, so that the data
  // is known whole.
  if (!frame.Interlace)
    for (int fy = canvas.height - frame.Top; fy < frame_h; ++fy)
      if (fy >= 0 && DGifGetLine(gif, line.data(), frame_w) != GIF_OK) return PictureProblem::Unsupported;
  return scaler.finish();
}

}  // namespace tl::decoders
