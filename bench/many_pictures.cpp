// A document of 2,000 pictures of 8 MB each in the preview, drawn in a real
// ImGui context without GL (textures are counted and their bytes kept, not
// uploaded). The pictures are one 8 MB PNG of noise (incompressible, so the
// file is as large as its pixels) under 2,000 hard links: every picture is
// read and decoded on its own, while the disk holds 8 MB.
//
// Scrolled from top to bottom a view's height per frame at 60 frames a
// second (a fast fling), then held still at three places until the pictures
// there have their textures. Reported: each frame's time (median, 99th
// percentile, the slowest, frames over 16 ms), the most texture bytes and
// textures alive at once against the budget, the process's peak resident
// memory, and how long the pictures in view took to show once the scrolling
// stopped. Writes to stdout.
#include <png.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "layout/preview_harness.cpp"
#include "pictures/picture_store.h"
#include "support/imgui_context.cpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tl;

constexpr int kPictures = 2000;
constexpr int kSide = 1450;  // 1450 × 1450 RGBA of noise: 8.4 MB of PNG
constexpr float kPaneWidth = 700, kPaneHeight = 800;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

long peak_rss_kib() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Keeps the bytes of the textures alive, as the GPU would hold them.
class CountingTextures final : public PictureTextures {
 public:
  std::uintptr_t create(PixelSize size, const std::uint8_t*) override {
    const std::size_t bytes = static_cast<std::size_t>(size.width) * size.height * 4;
    live_bytes += bytes;
    live += 1;
    most_bytes = std::max(most_bytes, live_bytes);
    most = std::max(most, live);
    sizes.push_back(bytes);
    return sizes.size();
  }
  void destroy(std::uintptr_t id) override {
    live_bytes -= sizes[id - 1];
    live -= 1;
  }
  std::vector<std::size_t> sizes;
  std::size_t live_bytes = 0, most_bytes = 0, live = 0, most = 0;
};

void append(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}
void flush(png_structp) {}

std::string noise_png() {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, append, flush);
  png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  std::mt19937 random(7);
  std::vector<std::uint8_t> row(static_cast<std::size_t>(kSide) * 4);
  for (int y = 0; y < kSide; ++y) {
    for (std::uint8_t& b : row) b = static_cast<std::uint8_t>(random());
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

// A folder of its own under TMPDIR, removed at the end.
struct Folder {
  std::string path;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tl-many-pictures-XXXXXX";
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
};

std::string document() {
  std::string text;
  for (int i = 0; i < kPictures; ++i)
    text += "## Seção " + std::to_string(i) + "\n\nUm parágrafo antes da figura desta seção.\n\n![Figura " +
            std::to_string(i) + "](p" + std::to_string(i) + ".png)\n\n";
  return text;
}

// Whether every picture drawn in the last frame inside the view has its texture.
bool view_complete(const test::PreviewHarness& h) {
  const auto& shown = h.trace.pictures;
  return !shown.empty() && std::all_of(shown.begin(), shown.end(), [&](const auto& p) {
    return p.texture != 0 || p.max.y < h.origin.y + h.scroll_y || p.min.y > h.origin.y + h.scroll_y + kPaneHeight;
  });
}

}  // namespace

int main() {
  Folder dir;
  if (dir.path.empty()) return 1;
  const std::string base = dir.path + "/base.png";
  {
    const std::string bytes = noise_png();
    FILE* f = std::fopen(base.c_str(), "wb");
    if (!f) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    std::printf("picture file:                     %7.2f MB (%d × %d, noise), %d hard links\n",
                static_cast<double>(bytes.size()) / 1e6, kSide, kSide, kPictures);
  }
  for (int i = 0; i < kPictures; ++i)
    if (::link(base.c_str(), (dir.path + "/p" + std::to_string(i) + ".png").c_str()) != 0) return 1;
  const std::string text = document();

  CountingTextures textures;
  PictureStoreOptions options;
  PictureStore store(&textures, options);
  store.set_document_folder(dir.path);
  test::PreviewHarness h(ImVec2(kPaneWidth, kPaneHeight));
  h.pictures = &store;
  const auto open = Clock::now();
  h.settle(text);
  const double settle_ms = ms_since(open);
  // Every picture's header read (its box at its final height) before scrolling.
  const auto headers = Clock::now();
  while (!store.idle()) {
    h.frame(text);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  h.measure_all(text);
  std::printf("blocks measured, all headers read: %7.0f ms + %.0f ms; content %.0f pt high\n", settle_ms,
              ms_since(headers), h.content_height);

  // The fling: a view's height a frame, at 60 frames a second.
  std::vector<double> frames;
  const float end = h.content_height;
  const auto period = std::chrono::microseconds(16667);
  for (float y = 0; y < end; y += kPaneHeight) {
    const auto start = Clock::now();
    h.scroll_to(y);
    h.frame(text);
    frames.push_back(ms_since(start));
    std::this_thread::sleep_until(start + period);
  }
  const auto over = std::count_if(frames.begin(), frames.end(), [](double ms) { return ms > 16.0; });
  std::printf("fling, %zu frames:                 median %.2f ms, p99 %.2f ms, slowest %.2f ms, %ld over 16 ms\n",
              frames.size(), percentile(frames, 0.5), percentile(frames, 0.99), percentile(frames, 1.0),
              static_cast<long>(over));

  // Held still: the pictures in view arrive.
  std::vector<double> arrive;
  for (float at : {0.25f, 0.5f, 0.9f}) {
    h.scroll_to(at * end);
    const auto start = Clock::now();
    for (int i = 0; i < 100000; ++i) {
      h.frame(text);
      if (view_complete(h)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    arrive.push_back(ms_since(start));
  }
  std::printf("pictures in view shown after stop: %.0f / %.0f / %.0f ms (at 25 %%, 50 %%, 90 %%)\n", arrive[0],
              arrive[1], arrive[2]);
  std::printf("textures alive at most:            %zu, %.1f MiB (budget %.0f MiB); %zu made in all\n", textures.most,
              static_cast<double>(textures.most_bytes) / (1 << 20),
              static_cast<double>(options.budget_bytes) / (1 << 20), textures.sizes.size());
  std::printf("peak resident memory:              %.0f MiB\n", static_cast<double>(peak_rss_kib()) / 1024);
  return 0;
}
