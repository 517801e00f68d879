#pragma once
// Soft wrapping of one line at a width, at word boundaries. Spaces and tabs
// may hang past the edge (a row never starts with the space that separated it
// from the row before); a word wider than a whole row is cut.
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

}  // namespace tl::editor
