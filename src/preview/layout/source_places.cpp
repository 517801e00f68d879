#include "preview/layout/source_places.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "preview/blocks/source_span.h"
#include "preview/layout/block_heights.h"

namespace tl::preview {
namespace {

// The front matter's table shows keys and values, not the block's lines: a
// list written over many lines is one row. Nothing inside it matches a
// place in its text, so it maps as a whole to its top, both ways; the text
// after it follows as before.
bool maps_as_whole(const PreviewCache& cache, std::size_t block) {
  return std::holds_alternative<FrontMatterBlock>(cache.blocks[block]);
}

}  // namespace

bool can_map(const PreviewCache& cache) {
  const std::size_t n = cache.blocks.size();
  // Each top is also the bottom of the block before, hence one entry more than blocks.
  return n > 0 && cache.spans.size() == n && cache.layout.tops.size() == n + 1;
}

double source_at(const PreviewCache& cache, double y) {
  const BlockPlace place = place_at(cache.layout, y);
  const SourceSpan& span = cache.spans[place.block];
  if (maps_as_whole(cache, place.block)) return static_cast<double>(span.begin);
  return static_cast<double>(span.begin) + place.share * static_cast<double>(span.end - span.begin);
}

BlockPlace place_of_source(const PreviewCache& cache, double offset) {
  const std::size_t at = static_cast<std::size_t>(std::max(offset, 0.0));
  const std::size_t block = block_at_source(cache.spans, at);
  const SourceSpan& span = cache.spans[block];
  if (maps_as_whole(cache, block) && offset < static_cast<double>(span.end)) return BlockPlace{block, 0};
  // Text between blocks (blank lines, hidden HTML) shows as the end of the
  // block before it.
  const double length = static_cast<double>(span.end - span.begin);
  const double share = length > 0 ? std::clamp((offset - static_cast<double>(span.begin)) / length, 0.0, 1.0)
                                  : (offset > static_cast<double>(span.begin) ? 1.0 : 0.0);
  return BlockPlace{block, share};
}

double height_of(const PreviewLayout& layout, BlockPlace place) {
  const double top = layout.tops[place.block], bottom = layout.tops[place.block + 1];
  return top + place.share * (bottom - top);
}

BlockPlace place_at(const PreviewLayout& layout, double y) {
  const std::size_t block = block_at(layout, y);
  const double top = layout.tops[block], bottom = layout.tops[block + 1];
  // A block without height gives 0 instead of dividing by zero.
  const double share = bottom > top ? std::clamp((y - top) / (bottom - top), 0.0, 1.0) : 0.0;
  return BlockPlace{block, share};
}

}  // namespace tl::preview
