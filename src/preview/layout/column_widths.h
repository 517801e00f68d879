#pragma once
#include <vector>

namespace tl::preview {

// Widths of a table's columns from the width each column's content would take
// on one line: every column gets its natural width, at least `min_width`.
// When that is more than `available` in all, the widest columns are narrowed
// to one common width (their text then wraps) so that the total fits, but no
// column goes below `min_width`: a table of many columns may stay wider than
// `available`.
std::vector<float> fit_columns(const std::vector<float>& natural, float available, float min_width);

}  // namespace tl::preview
