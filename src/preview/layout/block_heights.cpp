#include "preview/layout/block_heights.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <variant>

#include "preview/layout/block_view.h"
#include "preview/layout/preview_metrics.h"

namespace tl::preview {
namespace {

// The uncorrected estimate of block `i`; its counts are taken on first need.
float estimate_of(PreviewLayout& layout, std::span<const Block> blocks, std::size_t i) {
  BlockCounts& counts = layout.counts[i];
  if (!counts.counted) counts = count_block(blocks[i]);
  return estimate_height(counts, layout.width, layout.item_spacing);
}

void measure(PreviewCache& cache, std::size_t i, FontSet& fonts) {
  PreviewLayout& layout = cache.layout;
  const Block& block = cache.blocks[i];
  if (layout.code_widths[i] < 0) {
    const auto* listing = std::get_if<CodeListing>(&block);
    layout.code_widths[i] = listing ? code_width(*listing, fonts, layout.zoom) : 0.0f;
  }
  const float height =
      measure_block(block, layout.width, layout.code_widths[i], fonts, layout.item_spacing, layout.zoom,
                    layout.pictures);
  const float estimate = estimate_of(layout, cache.blocks, i);
  layout.scale.learn(layout.counts[i].kind, height, estimate);
  layout.heights[i] = height;
  ++cache.measured_blocks;
  // What was learned moves every estimate, and so every top after the first
  // block still estimated.
  layout.stale_from = std::min(layout.stale_from, std::min(layout.first_unmeasured, i));
  while (layout.first_unmeasured < layout.heights.size() && layout.heights[layout.first_unmeasured] >= 0)
    ++layout.first_unmeasured;
}

}  // namespace

void sum_tops(PreviewLayout& layout, std::span<const Block> blocks) {
  layout.tops.clear();
  sum_stale_tops(layout, blocks);
}

void sum_stale_tops(PreviewLayout& layout, std::span<const Block> blocks) {
  const std::size_t n = layout.heights.size();
  // From the block before the first stale top: its own top still holds.
  std::size_t from = layout.tops.size() == n + 1 ? std::min(layout.stale_from, n) : 0;
  if (from > 0) --from;
  layout.tops.resize(n + 1);
  layout.stale_from = SIZE_MAX;
  if (from == 0) layout.first_unmeasured = n;
  double y = from == 0 ? 0.0 : layout.tops[from];
  for (std::size_t i = from; i < n; ++i) {
    layout.tops[i] = y;
    const float h = layout.heights[i];
    if (h >= 0) {
      y += h;
    } else if (const float kept = kept_height(h); kept >= 0) {
      y += kept;
      layout.first_unmeasured = std::min(layout.first_unmeasured, i);
    } else {
      // Whole points, as measured heights are: the scroll position follows
      // the estimates that measuring replaces, and ImGui keeps it whole.
      const float estimate = estimate_of(layout, blocks, i);
      y += std::round(layout.scale.scaled(layout.counts[i].kind, estimate));
      layout.first_unmeasured = std::min(layout.first_unmeasured, i);
    }
  }
  layout.tops.back() = y;
}

void ask_for_fonts(std::span<const BlockCounts> counts, FontSet& fonts, float zoom) {
  // Faces used at each text size, then one request per face and size.
  std::array<std::uint8_t, 7> headings{};  // by level
  std::uint8_t text = 0, markers = 0, tables = 0;
  bool quoted = false, listings = false, labels = false;
  for (const BlockCounts& c : counts) {
    if (!c.counted) continue;
    switch (c.kind) {
      case BlockKind::Heading: headings[std::min<std::size_t>(c.level, 6)] |= c.faces; break;
      case BlockKind::Text:
        text |= c.faces;
        markers |= c.marker_faces;
        quoted |= c.quoted;
        break;
      case BlockKind::Listing:
        listings = true;
        labels |= c.labelled;
        break;
      case BlockKind::Table: tables |= c.faces; break;
      case BlockKind::Rule: break;
    }
  }
  auto ask = [&](std::uint8_t faces, float normal_size) {
    const float size = normal_size * zoom;
    // Every run of a flow is set on the regular face's baseline at the
    // flow's size, whatever its own face (rich_text.cpp).
    if (faces != 0) fonts.font(Face::Regular, size);
    for (unsigned f = 0; f <= static_cast<unsigned>(Face::MonoBold); ++f) {
      if (!(faces & (1u << f))) continue;
      const Face face = static_cast<Face>(f);
      // Code spans are set a little smaller than the text around them.
      fonts.font(face, face == Face::Mono || face == Face::MonoBold ? size - kCodeSpanShrink : size);
    }
  };
  for (unsigned level = 1; level <= 6; ++level) ask(headings[level], heading_size(level));
  ask(text, kBodySize);
  ask(markers, kMarkerSize);
  ask(tables, kTableSize);
  if (quoted) fonts.font(Face::Regular, kBodySize * zoom);
  if (listings) fonts.font(Face::Mono, kCodeListingSize * zoom);
  if (labels) fonts.font(Face::Regular, kLanguageLabelSize * zoom);
}

std::size_t block_at(const PreviewLayout& layout, double y) {
  auto after = std::upper_bound(layout.tops.begin(), layout.tops.end() - 1, y);
  return after == layout.tops.begin() ? 0 : static_cast<std::size_t>(after - layout.tops.begin()) - 1;
}

BlockSpan measure_span(PreviewCache& cache, std::size_t anchor, double from, double to, FontSet& fonts) {
  PreviewLayout& layout = cache.layout;
  const std::size_t n = layout.heights.size();
  BlockSpan span{anchor, anchor};
  for (double y = 0; span.end < n && y < to; ++span.end) {
    if (layout.heights[span.end] < 0) measure(cache, span.end, fonts);
    y += layout.heights[span.end];
  }
  for (double y = 0; span.begin > 0 && y > from;) {
    --span.begin;
    if (layout.heights[span.begin] < 0) measure(cache, span.begin, fonts);
    y -= layout.heights[span.begin];
  }
  return span;
}

bool measure_outward(PreviewCache& cache, BlockSpan around, std::chrono::steady_clock::time_point deadline,
                     FontSet& fonts) {
  const std::vector<float>& heights = cache.layout.heights;
  const std::size_t n = heights.size();
  std::size_t below = around.end, above = around.begin;  // next candidates: below, above - 1
  bool downward = true;
  for (;;) {
    while (below < n && heights[below] >= 0) ++below;
    while (above > 0 && heights[above - 1] >= 0) --above;
    const bool any_below = below < n, any_above = above > 0;
    if (!any_below && !any_above) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    if (any_below && (downward || !any_above))
      measure(cache, below++, fonts);
    else
      measure(cache, --above, fonts);
    downward = !downward;
  }
}

}  // namespace tl::preview
