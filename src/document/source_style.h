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

// One byte, so that a document's runs take five bytes each.
struct SourceStyle {
  StyleColour colour : 2 = StyleColour::Text;
  bool bold : 1 = false;
  bool italic : 1 = false;
  bool code : 1 = false;   // on the code background
  bool block : 1 = false;  // a code block's line: the background fills the whole row
  friend constexpr bool operator==(const SourceStyle&, const SourceStyle&) = default;
};
static_assert(sizeof(SourceStyle) == 1);

// The style from `begin` up to the next run's begin (or the text's end).
// Runs come in text order and the first starts at 0. Packed: a document
// of many megabytes holds millions of them.
struct __attribute__((packed)) StyleRun {
  std::uint32_t begin = 0;
  SourceStyle style;
  friend constexpr bool operator==(const StyleRun&, const StyleRun&) = default;
};
static_assert(sizeof(StyleRun) == 5);

// A stretch of the text as drawn: [begin, end) in one style.
struct StyledStretch {
  std::size_t begin = 0, end = 0;
  SourceStyle style;
  // A listing's line coloured by its language: the highlighter's role of
  // these bytes plus one (contracts/code_highlighter.h); 0 for none.
  std::uint8_t listing_role = 0;
  friend constexpr bool operator==(const StyledStretch&, const StyledStretch&) = default;
};

// The stretches of `runs` (over a text of `size` bytes) that meet
// [from, to), clipped to it, moved by `shift` bytes, appended to `out`.
// A binary search finds the first; the rest are read in order.
void append_stretches(std::span<const StyleRun> runs, std::size_t size, std::size_t from, std::size_t to,
                      std::ptrdiff_t shift, std::vector<StyledStretch>& out);

}  // namespace tl
