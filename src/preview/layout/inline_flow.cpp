/*
 * Breaks styled runs into positioned fragments in one greedy pass. Each run is split into
 * stretches of white space and of other text; the latter gather in a pending word that may cross
 * runs, and white space or the end of the input closes that word and places it. Placing appends
 * the word to the line, moves it to a new one, or cuts it when it is wider than a line. The pen,
 * the line number and the pending lists are shared by all steps, so a Flow object serves one call.
 */
#include "preview/layout/inline_flow.h"

#include <cmath>

#include "document/utf8.h"

namespace tl {
namespace {

// Measured widths are sums of glyph advances; allow for rounding so that a
// word measured as exactly the line width still fits.
constexpr float kFitSlack = 0.01f;

struct Segment {
  std::size_t run;
  std::size_t begin;
  std::size_t end;
  float width;
  bool pad;            // padding: no text, cannot be cut
  bool whole = false;  // a run that never breaks
};

class Flow {
 public:
  Flow(std::span<const FlowRun> runs, float width, const MeasureText& measure)
      : runs_(runs), width_(width), measure_(measure) {}

  FlowLayout run() {
    for (std::size_t r = 0; r < runs_.size(); ++r) {
      const FlowRun& run = runs_[r];
      if (run.pad_before > 0) word_.push_back({r, 0, 0, run.pad_before, true});
      std::string_view text = run.text;
      if (run.whole) {
        // Joins the pending word without closing it, so it stays glued to the text it touches, and
        // white space inside it offers no break.
        if (!text.empty()) word_.push_back({r, 0, text.size(), measure_(r, text), false, true});
        if (run.pad_after > 0) word_.push_back({r, text.size(), text.size(), run.pad_after, true});
        continue;
      }
      std::size_t i = 0;
      while (i < text.size()) {
        std::size_t j = i;
        bool space = is_flow_space(text[i]);
        while (j < text.size() && is_flow_space(text[j]) == space) ++j;
        Segment seg{r, i, j, measure_(r, text.substr(i, j - i)), false};
        if (space) {
          place_word();
          // Held until the next word comes, since only then is it known whether the line goes on;
          // what is pending at the end is never emitted.
          spaces_.push_back(seg);
        } else {
          word_.push_back(seg);
        }
        i = j;
      }
      if (run.pad_after > 0) word_.push_back({r, text.size(), text.size(), run.pad_after, true});
    }
    place_word();
    if (!out_.fragments.empty()) out_.line_count = out_.fragments.back().line + 1;
    return std::move(out_);
  }

 private:
  bool fits(float w) const { return x_ + w <= width_ + kFitSlack; }

  void new_line() {
    ++line_;
    x_ = 0;
    line_has_content_ = false;
  }

  // Places the word collected so far, with the white space that preceded it.
  void place_word() {
    if (word_.empty()) return;
    float space_w = 0;
    for (const Segment& s : spaces_) space_w += s.width;
    float word_w = 0;
    for (const Segment& s : word_) word_w += s.width;

    if (line_has_content_) {
      if (fits(space_w + word_w)) {
        for (const Segment& s : spaces_) emit(s);
      } else {
        new_line();
      }
    }
    spaces_.clear();  // white space at the start of a line is dropped

    if (fits(word_w)) {
      for (const Segment& s : word_) emit(s);
    } else {
      cut_word();
    }
    word_.clear();
  }

  // A word wider than the line: as many characters as fit on each line, and
  // at least one.
  void cut_word() {
    for (const Segment& s : word_) {
      if (s.pad || s.whole) {
        if (line_has_content_ && !fits(s.width)) new_line();
        emit(s);
        continue;
      }
      std::string_view text = runs_[s.run].text;
      std::size_t piece_begin = s.begin;
      float piece_w = 0;
      std::size_t i = s.begin;
      while (i < s.end) {
        std::size_t next = i + 1;
        while (next < s.end && utf8::is_continuation(static_cast<unsigned char>(text[next]))) ++next;
        float cw = measure_(s.run, text.substr(i, next - i));
        // x_ moves only in emit(), so the piece not yet emitted is added here. With a width of 25
        // and characters 10 wide, "abcde" is cut into bytes [0, 2), [2, 4) and [4, 5). The first
        // test keeps a character wider than the line from leaving an empty line before it.
        if ((line_has_content_ || piece_w > 0) && !fits(piece_w + cw)) {
          if (i > piece_begin) emit({s.run, piece_begin, i, piece_w, false});
          new_line();
          piece_begin = i;
          piece_w = 0;
        }
        piece_w += cw;
        i = next;
      }
      if (s.end > piece_begin) emit({s.run, piece_begin, s.end, piece_w, false});
    }
  }

  void emit(const Segment& s) {
    auto& frags = out_.fragments;
    if (!frags.empty()) {
      FlowFragment& last = frags.back();
      // Padding has an empty byte range, so it passes this test too and merges with its run's
      // text; text_x stays as the first segment set it.
      if (last.run == s.run && last.line == line_ && last.end == s.begin &&
          std::fabs(last.x + last.width - x_) < kFitSlack) {
        last.end = s.end;
        last.width += s.width;
        x_ += s.width;
        line_has_content_ = true;
        return;
      }
    }
    frags.push_back({s.run, s.begin, s.end, line_, x_, s.width, s.pad ? s.width : 0.0f});
    x_ += s.width;
    line_has_content_ = true;
  }

  std::span<const FlowRun> runs_;
  float width_;
  const MeasureText& measure_;
  std::vector<Segment> word_;
  std::vector<Segment> spaces_;
  FlowLayout out_;
  std::size_t line_ = 0;
  float x_ = 0;
  bool line_has_content_ = false;
};

}  // namespace

FlowLayout flow_runs(std::span<const FlowRun> runs, float width, const MeasureText& measure) {
  return Flow(runs, width, measure).run();
}

}  // namespace tl
