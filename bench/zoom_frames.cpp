// The longest frame while zooming the text (Ctrl+= / Ctrl+-) through every
// level and back, on a document of some size in Split view, at 1× and 2×:
// with fonts baked on a thread of their own (as the window does) beside
// each frame waiting for its bake. Frames are the app's whole frame through
// the headless harness (input, panels, preview, ImGui's render), timed by
// the wall clock; no GL.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/app_harness.h"

namespace {

std::string document() {
  std::string text;
  for (int i = 0; i < 40; ++i) {
    text += "## Seção " + std::to_string(i) + "\n\n";
    text += "Um parágrafo com **negrito**, *itálico*, `código` e acentuação: ação, órgão, pão.\n\n";
    text += "- um item\n- outro item\n\n";
    if (i % 5 == 0) text += "```\nint main(void) { return 0; }\n```\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n";
  }
  return text;
}

struct Result {
  double longest_ms = 0, median_ms = 0;
  int frames = 0;
};

Result zoom_through(float scale, bool background) {
  tl::test::AppHarness h;
  h.bake_in_background(background);
  h.set_pixels_per_point(scale);
  h.type(document());
  for (int i = 0; i < 10; ++i) h.frame();
  std::vector<double> ms;
  auto timed = [&](std::vector<tl::InputEvent> events) {
    const auto t0 = std::chrono::steady_clock::now();
    h.frame(std::move(events));
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
  };
  // 100 % → 300 % → 50 % → 100 %, a key every 6 frames (10 a second at 60 Hz).
  std::vector<tl::Key> keys;
  keys.insert(keys.end(), 20, tl::Key::Equals);
  keys.insert(keys.end(), 25, tl::Key::Minus);
  keys.insert(keys.end(), 5, tl::Key::Equals);
  for (tl::Key k : keys) {
    timed({tl::test::AppHarness::key(k, true)});
    for (int i = 0; i < 5; ++i) {
      timed({});
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
  }
  Result r;
  r.frames = static_cast<int>(ms.size());
  r.longest_ms = *std::max_element(ms.begin(), ms.end());
  std::sort(ms.begin(), ms.end());
  r.median_ms = ms[ms.size() / 2];
  return r;
}

}  // namespace

int main() {
  std::printf("Zooming 100%% -> 300%% -> 50%% -> 100%% in Split view (%zu bytes of Markdown):\n", document().size());
  for (float scale : {1.0f, 2.0f}) {
    for (bool background : {true, false}) {
      const Result r = zoom_through(scale, background);
      std::printf("  scale %.0fx, fonts baked %-16s longest frame %7.2f ms   median %6.2f ms   (%d frames)\n", scale,
                  background ? "in the background" : "in the frame", r.longest_ms, r.median_ms, r.frames);
    }
  }
  return 0;
}
