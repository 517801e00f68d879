#pragma once
// How the editor draws a stretch of the Markdown source: a colour role of the
// look, the face, and whether it sits on the code background. Worked out from
// the same parse the preview reads (preview/blocks/source_styles.h) and drawn
// by the editor's text widget; neither needs the other's types.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tl {

// The look's colour roles a source stretch is drawn in.
enum class StyleColour : std::uint8_t {
  Text,    // the normal text colour
  Weak,    // markup: marks, destinations, HTML, metadata
  Accent,  // heading text
  Link,    // link text
};

struct SourceStyle {
  StyleColour colour = StyleColour::Text;
  bool bold = false;
  bool italic = false;
  bool code = false;   // on the code background
  bool block = false;  // a code block's line: the background fills the whole row
  friend constexpr bool operator==(const SourceStyle&, const SourceStyle&) = default;
};

// The style from `begin` up to the next run's begin (or the text's end).
// Runs come in text order and the first starts at 0.
struct StyleRun {
  std::uint32_t begin = 0;
  SourceStyle style;
  friend constexpr bool operator==(const StyleRun&, const StyleRun&) = default;
};

// A stretch of the text as drawn: [begin, end) in one style.
struct StyledStretch {
  std::size_t begin = 0, end = 0;
  SourceStyle style;
  friend constexpr bool operator==(const StyledStretch&, const StyledStretch&) = default;
};

// The stretches of `runs` (over a text of `size` bytes) that meet
// [from, to), clipped to it, moved by `shift` bytes, appended to `out`.
// A binary search finds the first; the rest are read in order.
void append_stretches(std::span<const StyleRun> runs, std::size_t size, std::size_t from, std::size_t to,
                      std::ptrdiff_t shift, std::vector<StyledStretch>& out);

}  // namespace tl
