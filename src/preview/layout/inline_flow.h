#pragma once
// Inline flow: places the words of a sequence of styled runs left to right on
// lines of a given width. Pure: text is measured through a callback, so the
// flow knows nothing about fonts and is tested without a window.
//
// Words are the stretches between white space; a word may span several runs
// ("foo**bar**" is one word), and a line only breaks at white space. A line
// breaks when the next word would pass the width; white space at the start
// and end of a line is dropped. A word wider than a whole line starts a new
// line and is cut between characters.
#include <cstddef>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

namespace tl {

struct FlowRun {
  std::string_view text;
  // Blank space glued to the first and the last character of the run (the
  // space either side of a code span); it moves with the text it touches.
  float pad_before = 0;
  float pad_after = 0;
  // One piece that never breaks, measured as a whole (a formula).
  bool whole = false;
};

// A piece of one run on one line. Neighbouring pieces of the same run on the
// same line are merged, so a run gives one fragment per line it touches.
struct FlowFragment {
  std::size_t run = 0;
  std::size_t begin = 0;  // byte range in the run's text
  std::size_t end = 0;
  std::size_t line = 0;
  float x = 0;       // left edge, from the start of the line
  float width = 0;   // including padding
  float text_x = 0;  // where the text starts inside the fragment (after padding)

  friend bool operator==(const FlowFragment&, const FlowFragment&) = default;
};

struct FlowLayout {
  std::vector<FlowFragment> fragments;
  std::size_t line_count = 0;  // 0 when nothing visible was placed
};

// Width of `text`, a piece of run `run`, at that run's font and size.
using MeasureText = std::function<float(std::size_t run, std::string_view text)>;

FlowLayout flow_runs(std::span<const FlowRun> runs, float width, const MeasureText& measure);

// True for the bytes the flow treats as white space.
constexpr bool is_flow_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace tl
