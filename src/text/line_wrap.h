#pragma once
// Soft wrapping of one line at a width, at word boundaries. Spaces and tabs
// may hang past the edge (a row never starts with the space that separated it
// from the row before); a word wider than a whole row is cut.
//
// A row is laid out from its own start alone: where it ends depends only on
// the text from its start on, never on the rows before it. So after an edit
// a long line is wrapped again only from a row or two before the edit until a
// row starts where one started before (see TextLayout).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "text/text_measure.h"

namespace tl::editor {

// Wraps `line` (without its line break) at `width`; a width of zero or less
// means no wrapping. Fills `row_starts` (when given) with the byte offset of
// every row after the first and returns the number of rows (at least 1).
std::size_t wrap_line(std::string_view line, const TextMeasure& m, float width,
                      std::vector<std::uint32_t>* row_starts);

// The row of `line` that starts at `row_start` (width > 0): where the next
// row starts (line.size() when the rest of the line fits), and how far the
// bytes it looked at reach.
struct RowEnd {
  std::size_t next = 0;
  std::size_t read = 0;
};
RowEnd wrap_row(std::string_view line, std::size_t row_start, const TextMeasure& m, float width);

// Bytes [pos, pos + removed) of a line were replaced by `inserted` bytes.
struct LineEdit {
  std::size_t pos = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
};
// `row_starts` held the rows of the line before `edit`; makes them the rows
// of `line`, as it is after it, the same as wrap_line gives.
void rewrap_after_edit(std::string_view line, const TextMeasure& m, float width, LineEdit edit,
                       std::vector<std::uint32_t>& row_starts);

}  // namespace tl::editor
