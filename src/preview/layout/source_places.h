#pragma once
// Between places in the preview's content and places in the Markdown text,
// through the blocks' spans: a place in the content is a block and how far
// down it (a share of its height); a place in the text is a byte offset,
// fractional inside a block so that the mapping moves smoothly through tall
// blocks; the front matter's table, which does not show its text line by
// line, maps as a whole to its top. Lookups are binary searches, for
// documents of any size.
#include <cstddef>
#include <optional>

#include "preview/layout/preview_cache.h"

namespace tl::preview {

struct BlockPlace {
  std::size_t block = 0;
  double share = 0;  // 0: the block's top edge; 1: its bottom edge
};

// Whether the cache's spans and tops belong to its blocks (nothing to map
// otherwise: no blocks yet, or blocks that came without spans).
bool can_map(const PreviewCache& cache);

// The place in the text shown at content height `y`. Needs can_map.
double source_at(const PreviewCache& cache, double y);
// The place in the content that shows text offset `offset`. Needs can_map.
BlockPlace place_of_source(const PreviewCache& cache, double offset);
// The content height of a place, with the tops as they stand.
double height_of(const PreviewLayout& layout, BlockPlace place);
// The place at content height `y`.
BlockPlace place_at(const PreviewLayout& layout, double y);

}  // namespace tl::preview
