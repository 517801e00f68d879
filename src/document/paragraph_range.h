#pragma once
// The paragraph the caret is in, for the focus mode: the run of lines that
// are not blank (a blank line holds nothing but spaces and tabs) around the
// caret's line. Pure.
#include <cstddef>
#include <string_view>

namespace tl {

struct ParagraphRange {
  std::size_t begin = 0, end = 0;  // bytes: its first line's start, its last line's end (before the break)
  bool operator==(const ParagraphRange&) const = default;
};

// The paragraph around byte `caret`, looking only at bytes [from, to) (the
// rows in view and the caret: `from` ≤ caret ≤ `to`), so that a frame never
// reads more than it shows: a paragraph that goes on past them ends at their
// edge. On a blank line, that line alone.
ParagraphRange paragraph_around(std::string_view text, std::size_t caret, std::size_t from, std::size_t to);

}  // namespace tl
