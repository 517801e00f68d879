/*
 * Finds the block at a source offset, and moves spans along when an edit shifts their text.
 */
#include "preview/blocks/source_span.h"

#include <algorithm>

namespace tl {

std::size_t block_at_source(std::span<const SourceSpan> spans, std::size_t offset) {
  // With spans beginning at 0, 10 and 20, offset 10 gives the third; one back is index 1.
  auto after = std::upper_bound(spans.begin(), spans.end(), offset,
                                [](std::size_t at, const SourceSpan& s) { return at < s.begin; });
  return after == spans.begin() ? 0 : static_cast<std::size_t>(after - spans.begin()) - 1;
}

void shift_spans(std::span<SourceSpan> spans, std::ptrdiff_t delta) {
  if (delta == 0) return;
  for (SourceSpan& s : spans) {
    s.begin = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(s.begin) + delta);
    s.end = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(s.end) + delta);
  }
}

}  // namespace tl
