#pragma once
// Lines of a code listing and positions in them: what selecting code with the
// mouse needs, independent of fonts (widths come through a callback).
#include <cstddef>
#include <functional>
#include <string_view>

namespace tl::preview {

struct LineSpan {
  std::size_t begin = 0;  // byte offsets in the code, line feed excluded
  std::size_t end = 0;
};

// Number of lines: one more than the number of line feeds (empty code is one
// empty line).
std::size_t count_lines(std::string_view code);

// Line `index` (0-based); an index past the last line gives the last line.
LineSpan line_span(std::string_view code, std::size_t index);

// The character boundary of `line` nearest to `x` (from the line's start),
// when a character is as wide as `measure` says.
std::size_t boundary_at_x(std::string_view line, float x, const std::function<float(std::string_view)>& measure);

}  // namespace tl::preview
