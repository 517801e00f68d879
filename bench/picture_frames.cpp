// Pictures in the preview, drawn in a real ImGui context without GL (the
// textures are counted, not uploaded): a document of 200 sections, each with
// a paragraph and an 800 × 500 PNG beside it, against the same document with
// every picture written as a plain link (no pictures), and against itself with
// pictures off.
//
// Reported: the first frame of each (a fresh cache each run, median of 15),
// and the time from the first frame until every picture in view has its
// texture (frames drawn back to back, as the window draws them while news
// comes in; median of 7). Writes to stdout; bench/picture_bench.sh runs it.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "layout/preview_harness.cpp"
#include "pictures/picture_fixtures.cpp"
#include "pictures/picture_store.h"
#include "support/imgui_context.cpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace tl;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

class CountingTextures final : public PictureTextures {
 public:
  std::uintptr_t create(PixelSize, const std::uint8_t*) override { return ++made; }
  void destroy(std::uintptr_t) override {}
  std::uintptr_t made = 0;
};

std::string document(bool pictures) {
  std::string text;
  for (int i = 0; i < 200; ++i) {
    text += "## Seção " + std::to_string(i) + "\n\nUm parágrafo de texto comum antes da figura desta seção, com *ênfase*.\n\n";
    text += pictures ? "!" : "";
    text += "[Figura " + std::to_string(i) + "](p" + std::to_string(i) + ".png)\n\n";
  }
  return text;
}

}  // namespace

// A folder of its own under TMPDIR, removed at the end.
struct Folder {
  std::string path;
  Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tl-pictures-XXXXXX";
    path = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~Folder() {
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  void write(const std::string& name, const std::string& bytes) const {
    if (FILE* f = std::fopen((path + "/" + name).c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
  }
};

int main() {
  Folder dir;
  if (dir.path.empty()) return 1;
  for (int i = 0; i < 200; ++i)
    dir.write("p" + std::to_string(i) + ".png",
              test::png_of({800, 500}, {static_cast<std::uint8_t>(i), 90, 200, 255}));
  const std::string with = document(true), without = document(false);

  auto first_frame = [&](const std::string& text, bool pictures) {
    std::vector<double> times;
    for (int run = 0; run < 16; ++run) {
      CountingTextures textures;
      PictureStore store(&textures);
      store.set_document_folder(dir.path);
      test::PreviewHarness h(ImVec2(700, 800));
      if (pictures) h.pictures = &store;
      const auto start = Clock::now();
      h.frame(text);
      if (run > 0) times.push_back(ms_since(start));  // the first run warms the caches
    }
    return median(times);
  };
  const double plain_ms = first_frame(without, false);
  const double off_ms = first_frame(with, false);
  const double on_ms = first_frame(with, true);
  std::printf("first frame, no pictures (links):   %7.2f ms\n", plain_ms);
  std::printf("first frame, 200 pictures, off:     %7.2f ms\n", off_ms);
  std::printf("first frame, 200 pictures, on:      %7.2f ms  (%+.2f ms)\n", on_ms, on_ms - plain_ms);

  std::vector<double> appear, frames_needed;
  for (int run = 0; run < 7; ++run) {
    CountingTextures textures;
    PictureStore store(&textures);
    store.set_document_folder(dir.path);
    test::PreviewHarness h(ImVec2(700, 800));
    h.pictures = &store;
    const auto start = Clock::now();
    int frames = 0;
    for (; frames < 100000; ++frames) {
      h.frame(with);
      const auto& shown = h.trace.pictures;
      const bool all = !shown.empty() && std::all_of(shown.begin(), shown.end(), [&](const auto& p) {
        return p.texture != 0 || p.max.y < h.origin.y || p.min.y > h.origin.y + 800;
      });
      if (all) break;
      std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    appear.push_back(ms_since(start));
    frames_needed.push_back(frames + 1);
  }
  std::printf("pictures in view shown after:       %7.2f ms  (median of 7, %0.f frames)\n", median(appear),
              median(frames_needed));
  return 0;
}
