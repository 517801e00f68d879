/*
 * Guesses the height of blocks without measuring any glyphs. count_block reads a block's text and
 * keeps just a few numbers, from which estimate_height gets a height for a given width, so a new
 * width needs no second pass over the text. EstimateScale compares such guesses with measured
 * heights and keeps a correcting factor for each kind of block.
 */
#include "preview/layout/height_estimate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "preview/layout/code_text.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/run_look.h"

namespace tl::preview {
namespace {

// Average advance per byte of text as a share of the type size (DejaVu Sans
// over running Portuguese text, where most characters take one byte); what
// it misses, the learned factor mends.
constexpr float kAverageAdvance = 0.5f;
// Bold type is wider, so fewer bytes fit on a heading's line.
constexpr float kBoldAverageAdvance = 0.58f;
// Room taken by a quote's bar at the left of a quoted block.
constexpr float kQuoteBarRoom = 10.0f;

// Stops at the largest 32-bit value instead of wrapping round, which would make a huge block look
// tiny.
std::uint32_t clamp32(std::size_t n) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

// One bit for each face, so the faces of many runs combine with a bitwise or.
std::uint8_t face_bit(Face face) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(face)); }

// Bytes of the runs' text; their faces go into `faces`.
std::size_t bytes_of(const std::vector<TextRun>& runs, bool bold, std::uint8_t& faces) {
  std::size_t n = 0;
  for (const TextRun& r : runs) {
    n += r.content.size();
    faces |= face_bit(face_of(r, bold));
  }
  return n;
}

// Lines that `bytes` of text at `size` take in `room` points.
float lines_of(std::uint32_t bytes, float size, float advance, float room) {
  // At size 14 and advance 0.5 a byte takes 7 points, so a room of 350 holds 50 bytes and 1000
  // bytes take 20 lines. A room too small, or negative after deep indenting, counts as one byte a
  // line, and empty text as one line.
  const float per_line = std::max(1.0f, std::floor(room / (size * advance)));
  return std::max(1.0f, std::ceil(static_cast<float>(bytes) / per_line));
}

}  // namespace

BlockCounts count_block(const Block& block) {
  BlockCounts c;
  c.counted = true;
  // The cast needs BlockKind to list its values in the order of the Block variant's alternatives.
  c.kind = static_cast<BlockKind>(block.index());
  std::visit(
      [&](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, HeadingBlock>) {
          c.level = static_cast<std::uint16_t>(std::min(b.level, 6u));
          c.bytes = clamp32(bytes_of(b.runs, true, c.faces));
        } else if constexpr (std::is_same_v<T, TextBlock>) {
          // A marker takes up one more level of indent. The cap keeps the sum within 16 bits.
          c.level = static_cast<std::uint16_t>(std::min(b.indent_level + (b.marker ? 1u : 0u), 1000u));
          c.quoted = b.quoted;
          c.bytes = clamp32(bytes_of(b.runs, false, c.faces));
          if (b.marker) c.marker_faces = face_bit(is_ballot_marker(*b.marker) ? Face::Regular : Face::Bold);
        } else if constexpr (std::is_same_v<T, CodeListing>) {
          c.lines = clamp32(count_lines(b.code));
          c.labelled = b.language.has_value();
        } else if constexpr (std::is_same_v<T, FrontMatterBlock>) {
          // One line for each row; values that wrap are left to the learned factor.
          c.lines = clamp32(b.rows.size());
          c.faces = face_bit(Face::Regular) | face_bit(Face::Mono);
        } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
          c.bytes = clamp32(bytes_of(b.body.runs, false, c.faces));
          c.marker_faces = face_bit(Face::Bold);
          // For a footnote this flag means the first one, which estimate_height gives the gap and
          // the separator before the notes.
          c.labelled = b.first;
        } else if constexpr (std::is_same_v<T, TableBlock>) {
          // One more for the header row. The cells are walked for their faces alone, and their
          // byte counts are dropped.
          c.lines = clamp32(b.rows.size() + 1);
          for (const Cell& cell : b.header) bytes_of(cell, true, c.faces);
          for (const auto& row : b.rows)
            for (const Cell& cell : row) bytes_of(cell, false, c.faces);
        }
      },
      block);
  return c;
}

// Works with the type sizes at zoom 1; `sp` is the spacing added after an item.
float estimate_height(const BlockCounts& c, float width, float sp) {
  switch (c.kind) {
    case BlockKind::Heading: {
      const float size = heading_size(c.level);
      float h = (c.level == 1 ? kHeadingGapBeforeTop : kHeadingGapBefore) +
                lines_of(c.bytes, size, kBoldAverageAdvance, width) * line_height(size) + sp + kHeadingGapAfter;
      // A top-level heading has a rule under it, with a gap and spacing of its own.
      if (c.level == 1) h += kHeadingRuleGap + kSeparatorThickness + sp;
      return h;
    }
    case BlockKind::Text: {
      const float room = width - static_cast<float>(c.level) * kIndentPerLevel - (c.quoted ? kQuoteBarRoom : 0.0f);
      return lines_of(c.bytes, kBodySize, kAverageAdvance, room) * line_height(kBodySize) + sp + kTextGapAfter;
    }
    case BlockKind::Listing: {
      float h = kListingGapBefore + kListingMarginTop + kListingMarginBottom +
                static_cast<float>(c.lines) * line_height(kCodeListingSize) + sp + kListingGapAfter;
      if (c.labelled) h += line_height(kLanguageLabelSize) + sp;
      return h;
    }
    case BlockKind::Rule:
      return kRuleGap + kSeparatorThickness + sp + kRuleGap;
    case BlockKind::FrontMatter:
      return 2 * kFrontMatterPad + static_cast<float>(c.lines) * line_height(kFrontMatterSize) + sp +
             kFrontMatterGapAfter;
    case BlockKind::Footnote:
      return (c.labelled ? kFootnotesGapBefore + kSeparatorThickness + sp + kRuleGap : 0.0f) +
             lines_of(c.bytes, kBodySize, kAverageAdvance, width) * line_height(kBodySize) + sp + kTextGapAfter;
    case BlockKind::Table:
      // Tables use the return after the switch, which takes each row as a single line of text plus
      // its padding.
      break;
  }
  return kTableGapBefore + static_cast<float>(c.lines) * (line_height(kTableSize) + 2 * kTableCellPadY) + sp +
         kTableGapAfter;
}

void EstimateScale::learn(BlockKind kind, float measured, float estimated) {
  const auto k = static_cast<std::size_t>(kind);
  // An estimate of zero or less would spoil the division below, so it teaches nothing.
  if (k >= kBlockKinds || estimated <= 0) return;
  measured_[k] += measured;
  estimated_[k] += estimated;
  // A ratio of sums, so tall blocks weigh more than short ones: measured 30 and 90 against
  // estimates of 20 and 100 give 120 / 120 = 1, where the mean of the two ratios would be 1.2.
  factor_[k] = static_cast<float>(measured_[k] / estimated_[k]);
}

// The factors stay as they are, so estimates keep the last correction until the next learn of that
// kind replaces it.
void EstimateScale::restart() {
  measured_.fill(0);
  estimated_.fill(0);
}

}  // namespace tl::preview
