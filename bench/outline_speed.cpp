// The outline on a document of 10,000 headings (each with a paragraph under
// it): listing the headings off the frame, and the frames of opening the
// outline, typing a filter one letter a frame, and going to a heading, in
// the Split view.
//
//   outline_speed [--headings N]
//
// Prints "key value" lines for the report on standard output, and a
// readable summary on standard error.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "preview/blocks/heading_list.h"
#include "preview/layout/render_preview.h"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string make_text(std::size_t headings) {
  std::string text;
  for (std::size_t i = 0; i < headings; ++i) {
    text += std::string(i % 3 == 0 ? "# " : i % 3 == 1 ? "## " : "### ") + "Capítulo " + std::to_string(i) +
            ": a descrição da seção\n\n";
    text += "Um parágrafo com *ênfase*, `código` e um [elo](https://exemplo.org) que segue por uma linha.\n\n";
  }
  return text;
}

void report(const char* key, double value, const char* unit) {
  std::printf("%s %.3f\n", key, value);
  std::fprintf(stderr, "  %-34s %10.3f %s\n", key, value, unit);
}

struct Frames {
  std::vector<double> ms;
  double max() const { return ms.empty() ? 0 : *std::max_element(ms.begin(), ms.end()); }
  double median() const {
    if (ms.empty()) return 0;
    std::vector<double> s = ms;
    std::sort(s.begin(), s.end());
    return s[s.size() / 2];
  }
};

}  // namespace

int main(int argc, char** argv) {
  std::size_t headings = 10000;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--headings") == 0) headings = std::stoul(argv[i + 1]);
  const std::string text = make_text(headings);
  std::fprintf(stderr, "outline_speed: %zu headings, %zu bytes\n", headings, text.size());
  std::printf("outline.headings %zu\n", headings);
  std::printf("outline.bytes %zu\n", text.size());

  {
    std::vector<double> runs;
    std::size_t found = 0;
    for (int r = 0; r < 5; ++r) {
      const auto start = Clock::now();
      found = tl::list_headings(text).size();
      runs.push_back(ms_since(start));
    }
    std::sort(runs.begin(), runs.end());
    report("outline.list_headings_ms", runs[runs.size() / 2], "ms (on the job's thread, median of 5)");
    if (found != headings) std::fprintf(stderr, "outline_speed: found %zu headings\n", found);
  }

  tl::test::AppHarness h;
  h.frame();
  h.app().load_text(text);
  h.frame();
  tl::wait_for_worker(h.app().preview_cache);
  for (int i = 0; i < 5; ++i) h.frame();

  // The first opening in a session bakes the panel's fonts into the atlas
  // (as the first dialog does); it is timed apart. Then a letter typed in the
  // text makes the headings listed again at the next opening.
  {
    const auto first = Clock::now();
    h.press(tl::Key::R, true);
    double worst = ms_since(first);
    for (int i = 0; i < 60 && !h.app().outline.have_listed; ++i) {
      const auto one = Clock::now();
      h.frame();
      worst = std::max(worst, ms_since(one));
    }
    for (int i = 0; i < 3; ++i) {
      const auto one = Clock::now();
      h.frame();
      worst = std::max(worst, ms_since(one));
    }
    report("outline.first_open_frames_max_ms", worst, "ms (first opening: fonts baked)");
    h.press(tl::Key::Escape);
    h.frame({tl::TextInput{"x"}});
    h.frame();
  }

  // Opening: the frame of Ctrl+R copies the text for the job; the frames
  // after it go on while the headings are listed.
  Frames opening;
  auto start = Clock::now();
  h.press(tl::Key::R, true);
  opening.ms.push_back(ms_since(start));
  const auto listing_start = Clock::now();
  while (h.app().outline.job.started_for(h.app().buffer.revision()) || !h.app().outline.have_listed) {
    start = Clock::now();
    h.frame();
    opening.ms.push_back(ms_since(start));
    if (ms_since(listing_start) > 10000) break;
  }
  const double listed_after = ms_since(listing_start);
  for (int i = 0; i < 3; ++i) {
    start = Clock::now();
    h.frame();
    opening.ms.push_back(ms_since(start));
  }
  report("outline.open_frame_ms", opening.ms.front(), "ms (the Ctrl+R frame)");
  report("outline.open_frames_max_ms", opening.max(), "ms");
  report("outline.listed_after_ms", listed_after, "ms (wall time, frames running)");
  std::printf("outline.open_frames %zu\n", opening.ms.size());
  report("outline.open_frames_median_ms", opening.median(), "ms");
  // The same number of frames with the outline open and nothing to list:
  // what this machine gives any frame meanwhile (other programs share it).
  {
    Frames still;
    for (std::size_t i = 0; i < opening.ms.size(); ++i) {
      start = Clock::now();
      h.frame();
      still.ms.push_back(ms_since(start));
    }
    report("outline.open_idle_frames_max_ms", still.max(), "ms (same frames, nothing listed)");
  }

  // Typing a filter, one letter a frame.
  Frames typing;
  for (char c : std::string("capitulo 99")) {
    start = Clock::now();
    h.frame({tl::TextInput{std::string(1, c)}});
    typing.ms.push_back(ms_since(start));
  }
  report("outline.filter_typing_median_ms", typing.median(), "ms");
  report("outline.filter_typing_max_ms", typing.max(), "ms");
  std::fprintf(stderr, "  (rows shown: %zu)\n", h.app().outline.shown.size());

  // Going to the last match: the Enter frame and the frames that follow,
  // in which both panes move there.
  for (int i = 0; i < 30; ++i) h.press(tl::Key::Down);
  Frames going;
  start = Clock::now();
  h.press(tl::Key::Enter);
  going.ms.push_back(ms_since(start));
  for (int i = 0; i < 5; ++i) {
    start = Clock::now();
    h.frame();
    going.ms.push_back(ms_since(start));
  }
  report("outline.go_frames_max_ms", going.max(), "ms (Enter and 5 frames after)");
  if (h.app().outline.open) std::fprintf(stderr, "outline_speed: the outline stayed open\n");
  return 0;
}
