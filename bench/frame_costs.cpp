// Cost of whole editor frames (input phase, ImGui frame, every panel, the
// queued commands, rendering into draw lists; no GL), run through the headless
// frame harness with the real fonts in a 1180 × 760 window, for Markdown
// documents of several sizes in the Editor and Split view modes:
//   idle           no input at all (the caret blinks)
//   type           one character typed into the middle of the document
//   caret          the caret moved one character right
//   scroll_editor  the mouse wheel over the editor pane
//   scroll_preview the mouse wheel over the preview pane (Split only)
// and once per document, the first frame after it was loaded. In Split also:
//   preview_ready  from loading until the preview shows the document (its
//                  blocks of a large text are built on the block worker)
//   blocks_frame   the frame that takes those blocks and measures the ones
//                  in view
//   estimate_error how far the estimated height of the whole document was
//                  from its measured height, in per cent, and the frames
//                  it took to measure every block (a few milliseconds each)
//   preview_latency from the last of a few keys typed 30 ms apart until the
//                  preview shows the text with them, frames drawn every
//                  millisecond meanwhile (the window draws when the worker
//                  is done)
//   result_frame   the frame that shows the worker's blocks after those keys
//
//   frame_costs [--frames N] [--seconds S] [--listened] LABEL=FILE...
//
// With --listened an assistive technology listens (a stand-in for the
// platform's adapter): every frame records the accessibility tree and sends
// what changed, and the keys name the mode "listened.Editor" and so on.
//
// Each case runs N frames (default 300), or fewer when S seconds (default 6)
// have gone by, but at least 20. Prints "key value" lines for the report on
// standard output, and a readable summary on standard error.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/app_harness.h"
#include "document/utf8.h"
#include "imgui.h"
#include "imgui_internal.h"
#include "support/fake_access.h"

namespace {

using Clock = std::chrono::steady_clock;

const ImVec2 kWindow{1180, 760};
constexpr int kWarmupFrames = 5;
constexpr int kMinFrames = 20;
constexpr int kLatencyBursts = 7;
constexpr int kBurstKeys = 5;

struct Options {
  int frames = 300;
  double seconds = 6;
  bool listened = false;
};

struct Stats {
  std::size_t count = 0;
  double median = 0, p99 = 0, max = 0;
};

// Nearest-rank percentiles.
Stats summarize(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto rank = [&](double q) {
    auto r = static_cast<std::size_t>(std::ceil(q * static_cast<double>(ms.size())));
    return ms[std::clamp<std::size_t>(r, 1, ms.size()) - 1];
  };
  return {ms.size(), rank(0.5), rank(0.99), ms.back()};
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

const char* mode_name(tl::ViewMode mode) {
  switch (mode) {
    case tl::ViewMode::Editor:
      return "editor";
    case tl::ViewMode::Split:
      return "split";
    case tl::ViewMode::Preview:
      return "preview";
  }
  return "?";
}

// Points inside the panes: the central area lies between the top bars and
// the status bar; in Split the editor has the left half, the preview the right.
ImVec2 editor_point(tl::ViewMode mode) { return mode == tl::ViewMode::Split ? ImVec2(295, 420) : ImVec2(590, 420); }
ImVec2 preview_point() { return ImVec2(885, 420); }

class Run {
 public:
  Run(const std::string& label, tl::ViewMode mode, const Options& options)
      : label_(label), mode_(mode), options_(options) {
    adapter_.keep_publications = false;
    if (options.listened) h_.accessibility = &adapter_;
  }

  tl::test::AppHarness& harness() { return h_; }

  // One frame with the mouse at `mouse` and a wheel turn of `wheel` notches.
  double frame(std::vector<tl::InputEvent> events, ImVec2 mouse, float wheel = 0) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = mouse;
    io.MouseWheel = wheel;
    if (wheel != 0) events.push_back(tl::MouseWheel{0, wheel});
    auto start = Clock::now();
    h_.frame(std::move(events));
    return ms_since(start);
  }

  // Draws a frame every millisecond until the preview shows the blocks of
  // the document's text; returns the time that took, and the time of the
  // frame that took the blocks in `result_frame_ms`.
  double until_preview_shows_text(ImVec2 mouse, double* result_frame_ms = nullptr) {
    auto start = Clock::now();
    while (tl::parse_pending(h_.app().preview_cache)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const double ms = frame({}, mouse);
      if (result_frame_ms) *result_frame_ms = ms;
    }
    return ms_since(start);
  }

  // Runs the warm-up and the measured frames; returns how many frames ran in all.
  std::size_t measure(const char* name, const std::function<double(int)>& step) {
    for (int i = 0; i < kWarmupFrames; ++i) step(i);
    std::vector<double> ms;
    auto begin = Clock::now();
    for (int i = 0; i < options_.frames; ++i) {
      ms.push_back(step(i));
      if (static_cast<int>(ms.size()) >= kMinFrames && ms_since(begin) > options_.seconds * 1000) break;
    }
    const std::size_t frames = ms.size();
    report(name, summarize(std::move(ms)));
    return frames + kWarmupFrames;
  }

  void report(const char* name, const Stats& s) {
    const std::string key = "frame." + std::string(options_.listened ? "listened." : "") + mode_name(mode_) + "." +
                            label_ + "." + name;
    std::printf("%s.frames %zu\n%s.median_ms %.4f\n%s.p99_ms %.4f\n%s.max_ms %.4f\n", key.c_str(), s.count,
                key.c_str(), s.median, key.c_str(), s.p99, key.c_str(), s.max);
    std::fflush(stdout);
    std::fprintf(stderr, "  %-7s %-6s %-15s median %8.3f ms   p99 %8.3f ms   max %8.3f ms   (%zu frames)\n",
                 mode_name(mode_), label_.c_str(), name, s.median, s.p99, s.max, s.count);
  }

 private:
  std::string label_;
  tl::ViewMode mode_;
  Options options_;
  tl::test::FakeAccessAdapter adapter_;
  tl::test::AppHarness h_{std::nullopt, kWindow};
};

// The scroll offsets of every ImGui window, to see that the wheel moved one.
std::vector<float> scroll_offsets() {
  std::vector<float> out;
  for (ImGuiWindow* w : GImGui->Windows) out.push_back(w->Scroll.y);
  return out;
}

// A benchmark that did not do what it says must not report a figure.
void expect(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "frame_costs: expected: %s\n", what);
  std::exit(1);
}

void bench_document(const std::string& label, const std::string& text, tl::ViewMode mode, const Options& options) {
  Run run(label, mode, options);
  tl::EditorApp& app = run.harness().start();
  app.settings.view = mode;
  const ImVec2 in_editor = editor_point(mode);

  // Loading: the editor indexes the text, the preview parses and lays it out.
  auto start = Clock::now();
  // Handed over as a text without a file (no saved copy), as before the
  // text had its own buffer, so that the figures compare.
  app.load_text(text, std::string());
  run.frame({}, in_editor);
  const double first = ms_since(start);
  std::printf("frame.%s.%s.first_ms %.4f\n", mode_name(mode), label.c_str(), first);
  std::fprintf(stderr, "  %-7s %-6s %-15s %8.3f ms\n", mode_name(mode), label.c_str(), "load+first", first);
  if (mode == tl::ViewMode::Split) {
    double blocks_frame = 0;
    const double ready = ms_since(start) + run.until_preview_shows_text(in_editor, &blocks_frame);
    std::printf("frame.%s.%s.preview_ready_ms %.4f\n", mode_name(mode), label.c_str(), ready);
    std::fprintf(stderr, "  %-7s %-6s %-15s %8.3f ms\n", mode_name(mode), label.c_str(), "preview_ready", ready);
    std::printf("frame.%s.%s.blocks_frame_ms %.4f\n", mode_name(mode), label.c_str(), blocks_frame);
    std::fprintf(stderr, "  %-7s %-6s %-15s %8.3f ms\n", mode_name(mode), label.c_str(), "blocks_frame", blocks_frame);
    // The fonts the blocks asked for are baked by the next frame, which
    // measures again; the estimate is read after it.
    run.frame({}, in_editor);
    const tl::PreviewLayout& layout = app.preview_cache.layout;
    auto total = [&] { return layout.tops.empty() ? 0.0 : layout.tops.back(); };
    auto all_measured = [&] {
      return std::none_of(layout.heights.begin(), layout.heights.end(), [](float h) { return h < 0; });
    };
    const double estimated = total();
    int frames = 0;
    for (; !all_measured() && frames < 100000; ++frames) run.frame({}, in_editor);
    const double error = total() > 0 ? 100.0 * (estimated - total()) / total() : 0.0;
    std::printf("frame.%s.%s.estimate_error_pct %.3f\n", mode_name(mode), label.c_str(), error);
    std::printf("frame.%s.%s.measuring_frames %d\n", mode_name(mode), label.c_str(), frames);
    std::fprintf(stderr, "  %-7s %-6s %-15s %+8.3f %%  (estimated %.0f, measured %.0f; %d frames to measure all)\n",
                 mode_name(mode), label.c_str(), "estimate_error", error, estimated, total(), frames);
  }

  // The caret in the middle of the document, with keyboard focus.
  const std::size_t middle = app.buffer.lines().char_count() / 2;
  app.pending_selection = tl::CharSelection{tl::CharIndex{middle}, tl::CharIndex{middle}};
  run.frame({}, in_editor);
  run.frame({}, in_editor);
  expect(app.selection && app.selection->begin().value == middle, "the caret in the middle of the document");

  run.measure("idle", [&](int) { return run.frame({}, in_editor); });
  const std::size_t size_before = app.buffer.size();
  const std::size_t typed = run.measure("type", [&](int) { return run.frame({tl::TextInput{"x"}}, in_editor); });
  expect(app.buffer.size() == size_before + typed, "every typed character reached the document");
  const std::size_t caret_before = app.selection ? app.selection->begin().value : 0;
  const std::size_t moves = run.measure("caret", [&](int) {
    return run.frame({tl::test::AppHarness::key(tl::Key::Right)}, in_editor);
  });
  expect(app.selection && app.selection->begin().value == caret_before + moves, "the caret moved once a frame");
  // Down for a while, then back up, so that the view stays inside the text.
  auto wheel = [](int i) { return (i / 60) % 2 == 0 ? -1.0f : 1.0f; };
  auto scrolling = [&](const char* name, ImVec2 at) {
    const std::vector<float> before = scroll_offsets();
    bool moved = false;
    run.measure(name, [&](int i) {
      double ms = run.frame({}, at, wheel(i));
      moved = moved || scroll_offsets() != before;
      return ms;
    });
    expect(moved, "the wheel scrolled a pane");
  };
  scrolling("scroll_editor", in_editor);
  if (mode != tl::ViewMode::Split) return;
  scrolling("scroll_preview", preview_point());

  run.until_preview_shows_text(in_editor);
  std::vector<double> latencies, result_frames;
  for (int burst = 0; burst < kLatencyBursts; ++burst) {
    for (int key = 0; key < kBurstKeys; ++key) {
      if (key > 0) std::this_thread::sleep_for(std::chrono::milliseconds(30));
      run.frame({tl::TextInput{"y"}}, in_editor);
    }
    double result_frame = 0;
    latencies.push_back(run.until_preview_shows_text(in_editor, &result_frame));
    result_frames.push_back(result_frame);
  }
  run.report("preview_latency", summarize(std::move(latencies)));
  run.report("result_frame", summarize(std::move(result_frames)));
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::vector<std::pair<std::string, std::string>> documents;  // label, path
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      options.frames = std::max(kMinFrames, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      options.seconds = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--listened") == 0) {
      options.listened = true;
    } else if (const char* eq = std::strchr(argv[i], '='); eq && eq != argv[i]) {
      documents.emplace_back(std::string(argv[i], static_cast<std::size_t>(eq - argv[i])), std::string(eq + 1));
    } else {
      std::fprintf(stderr, "usage: frame_costs [--frames N] [--seconds S] LABEL=FILE...\n");
      return 2;
    }
  }
  if (documents.empty()) {
    std::fprintf(stderr, "usage: frame_costs [--frames N] [--seconds S] LABEL=FILE...\n");
    return 2;
  }
  for (const auto& [label, path] : documents) {
    std::string text;
    if (!read_file(path, text)) {
      std::fprintf(stderr, "frame_costs: cannot read %s\n", path.c_str());
      return 1;
    }
    for (tl::ViewMode mode : {tl::ViewMode::Editor, tl::ViewMode::Split}) bench_document(label, text, mode, options);
  }
  return 0;
}
