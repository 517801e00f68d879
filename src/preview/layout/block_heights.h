#pragma once
// The heights the preview lays its blocks out with. Laying out a block's text
// to measure it is too slow to do for every block of a large document in one
// frame: the blocks in view are measured before they are drawn, the others a
// few milliseconds per frame outward from the view, and until then each
// stands in with its estimate (height_estimate.h).
#include <chrono>
#include <cstddef>
#include <span>

#include "look/font_set.h"
#include "preview/layout/preview_cache.h"

namespace tl::preview {

struct BlockSpan {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Sums the tops of the blocks (layout.tops), estimates standing in for the
// heights not measured yet: all of them, or those from layout.stale_from on.
void sum_tops(PreviewLayout& layout, std::span<const Block> blocks);
void sum_stale_tops(PreviewLayout& layout, std::span<const Block> blocks);

// Asks for the fonts that measuring the counted blocks will use, so that
// they are baked together before the next frame: a face or size first met
// while measuring far from the view would bake the atlas again, and every
// block would be measured again after it.
void ask_for_fonts(std::span<const BlockCounts> counts, FontSet& fonts, float zoom = 1.0f);

// The block whose room holds `y` (the last block for a `y` past the end).
std::size_t block_at(const PreviewLayout& layout, double y);

// Measures the blocks that cover [from, to) of the content, in points from
// block `anchor`'s top, and returns their span. The tops are left to be
// summed again.
BlockSpan measure_span(PreviewCache& cache, std::size_t anchor, double from, double to, FontSet& fonts);

// Measures blocks not measured yet, nearest to `around` first, after and
// before it in turn, until `deadline`. True when none is left to measure.
bool measure_outward(PreviewCache& cache, BlockSpan around, std::chrono::steady_clock::time_point deadline,
                     FontSet& fonts);

}  // namespace tl::preview
