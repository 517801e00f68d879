// JPEG through libjpeg-turbo. Its default error handler ends the process:
// ours jumps back instead. It shrinks by 1/2, 1/4 or 1/8 while decoding,
// which a large photograph shown small gains most from.
// jpeglib.h needs size_t and FILE declared before it.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>
#include <optional>

#include "pictures/format_decoders.h"
#include "pictures/row_scaler.h"

namespace tl::decoders {
namespace {

// What libjpeg may allocate for one picture (a progressive one keeps all its
// coefficients); over it, the picture is refused.
constexpr long kMaxJpegMemory = 192L << 20;
// A progressive picture of tiny scans could keep the decoder busy for
// minutes; real ones have about ten.
constexpr int kMaxScans = 400;

struct ErrorJump {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  bool truncated;  // the data ended early: libjpeg would show the rest grey
};

void jump_back(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
void note_warning(j_common_ptr info, int level) {
  if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) reinterpret_cast<ErrorJump*>(info->err)->truncated = true;
}

void count_scans(j_common_ptr info) {
  if (info->is_decompressor) {
    auto* d = reinterpret_cast<j_decompress_ptr>(info);
    if (d->input_scan_number > kMaxScans) jump_back(info);
  }
}

struct Decompressor {
  jpeg_decompress_struct info{};
  ErrorJump error{};
  jpeg_progress_mgr progress{};
  bool created = false;
  ~Decompressor() {
    if (created) jpeg_destroy_decompress(&info);
  }
};

void start(Decompressor& d, Bytes bytes) {
  d.info.err = jpeg_std_error(&d.error.manager);
  d.error.manager.error_exit = jump_back;
  d.error.manager.emit_message = note_warning;
  jpeg_create_decompress(&d.info);
  d.created = true;
  d.info.mem->max_memory_to_use = kMaxJpegMemory;
  d.progress.progress_monitor = count_scans;
  d.info.progress = &d.progress;
  jpeg_mem_src(&d.info, bytes.data(), static_cast<unsigned long>(bytes.size()));
}

}  // namespace

PictureSizeResult jpeg_size(Bytes bytes) {
  Decompressor d;
  if (setjmp(d.error.jump)) return PictureProblem::Unsupported;
  start(d, bytes);
  if (jpeg_read_header(&d.info, TRUE) != JPEG_HEADER_OK) return PictureProblem::Unsupported;
  return checked_size(d.info.image_width, d.info.image_height);
}

PicturePixelsResult jpeg_pixels(Bytes bytes, PixelSize size) {
  const PictureSizeResult natural = jpeg_size(bytes);
  if (const auto* problem = std::get_if<PictureProblem>(&natural)) return *problem;
  Decompressor d;
  std::vector<std::uint8_t> line, rgba;
  std::optional<RowScaler> scaler;
  if (setjmp(d.error.jump)) return PictureProblem::Unsupported;
  start(d, bytes);
  jpeg_read_header(&d.info, TRUE);
  d.info.out_color_space = JCS_EXT_RGBA;
  // The largest of 1/8, 1/4, 1/2 that still leaves at least the size asked for.
  unsigned denominator = 1;
  while (denominator < 8 && d.info.image_width / (denominator * 2) >= static_cast<unsigned>(size.width) &&
         d.info.image_height / (denominator * 2) >= static_cast<unsigned>(size.height))
    denominator *= 2;
  d.info.scale_num = 1;
  d.info.scale_denom = denominator;
  jpeg_start_decompress(&d.info);
  const PixelSize decoded{static_cast<int>(d.info.output_width), static_cast<int>(d.info.output_height)};
  if (d.info.output_components != 4 || decoded.width <= 0 || decoded.height <= 0) jump_back(reinterpret_cast<j_common_ptr>(&d.info));
  scaler.emplace(decoded, size);
  line.resize(static_cast<std::size_t>(decoded.width) * 4);
  while (d.info.output_scanline < d.info.output_height) {
    JSAMPROW row = line.data();
    if (jpeg_read_scanlines(&d.info, &row, 1) != 1) break;
    scaler->push_row(line);
  }
  if (d.error.truncated) return PictureProblem::Unsupported;
  jpeg_finish_decompress(&d.info);
  if (d.error.truncated) return PictureProblem::Unsupported;
  return scaler->finish();
}

}  // namespace tl::decoders
