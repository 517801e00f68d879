#pragma once
// "Go to line": what the user typed ("12" or "12:5", lines and columns
// counted from 1) and the character it points at.
#include <cstddef>
#include <optional>
#include <string_view>

#include "document/text_units.h"
#include "text/line_index.h"

namespace tl::editor {

struct LineColumn {
  std::size_t line = 1;
  std::size_t column = 1;
  bool operator==(const LineColumn&) const = default;
};

// Nothing when the text is not a line number, optionally followed by ':'
// and a column number (spaces around are allowed).
std::optional<LineColumn> parse_line_column(std::string_view typed);

// The character at `where`: a line past the last is the last, a column past
// the line's end is its end (before its line feed).
CharIndex char_at(const LineIndex& lines, LineColumn where);

}  // namespace tl::editor
