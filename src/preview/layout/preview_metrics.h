#pragma once
// Sizes and gaps of the rendered preview, in points. Everything that decides
// where a block ends lives here, so that measuring a block and drawing it can
// never disagree.
#include <cmath>

#include "look/font_set.h"

namespace tl::preview {

// Text blocks are set at the interface's body size, kBodySize.
inline constexpr float kTableSize = 14.0f;
inline constexpr float kMarkerSize = 15.0f;
inline constexpr float kCodeListingSize = 13.5f;
inline constexpr float kLanguageLabelSize = 10.0f;
// Code spans are set half a point smaller than the text around them, so
// monospace glyphs don't look larger than the proportional ones.
inline constexpr float kCodeSpanShrink = 0.5f;
// A footnote's number beside the text: this share of the text's size,
// raised by kFootnoteRaise of it.
inline constexpr float kFootnoteScale = 0.7f;
inline constexpr float kFootnoteRaise = 0.35f;
// The rule above the footnotes, and the front matter table.
inline constexpr float kFootnotesGapBefore = 14.0f;
inline constexpr float kFootnotesRuleWidth = 0.3f;  // of the pane's width
inline constexpr float kFrontMatterSize = 14.0f;
inline constexpr float kFrontMatterPad = 8.0f;      // inside its box
inline constexpr float kFrontMatterKeyGap = 14.0f;  // key column to values
inline constexpr float kFrontMatterKeyShare = 0.4f; // widest the key column gets
inline constexpr float kFrontMatterGapAfter = 10.0f;

inline constexpr float heading_size(unsigned level) {
  switch (level) {
    case 1: return 30.0f;
    case 2: return 25.0f;
    case 3: return 21.0f;
    case 4: return 18.5f;
    case 5: return 16.5f;
    default: return 15.5f;
  }
}

// Text lines are a quarter taller than the type, so descenders of one line
// don't touch the capitals of the next (ImGui's own labels leave no gap).
inline float line_height(float size) { return std::round(size * 1.25f); }

// Vertical gaps around blocks.
inline constexpr float kHeadingGapBeforeTop = 4.0f;  // level 1
inline constexpr float kHeadingGapBefore = 10.0f;    // other levels
inline constexpr float kHeadingRuleGap = 4.0f;       // level 1: text to rule
inline constexpr float kHeadingGapAfter = 2.0f;
inline constexpr float kTextGapAfter = 2.0f;
inline constexpr float kListingGapBefore = 4.0f;
inline constexpr float kListingGapAfter = 6.0f;
inline constexpr float kRuleGap = 6.0f;  // above and below
inline constexpr float kTableGapBefore = 4.0f;
inline constexpr float kTableGapAfter = 6.0f;
inline constexpr float kEmptyMessageGap = 16.0f;
inline constexpr float kSeparatorThickness = 1.0f;

// Decorations of text blocks.
inline constexpr float kQuoteBarGap = 2.0f;
inline constexpr float kIndentPerLevel = 20.0f;

// Code listing frame.
inline constexpr float kListingMarginX = 10.0f;
inline constexpr float kListingMarginTop = 8.0f;
inline constexpr float kListingMarginBottom = 8.0f;
inline constexpr float kListingRounding = 6.0f;
inline constexpr float kListingBorder = 1.0f;

// Tables: ImGui puts the cell padding on both sides of a cell, so half the
// wanted spacing between columns (18) and between rows (8).
inline constexpr float kTableMinColumnWidth = 48.0f;
inline constexpr float kTableCellPadX = 9.0f;
inline constexpr float kTableCellPadY = 4.0f;
inline constexpr float kTableColumnGap = 2 * kTableCellPadX;

}  // namespace tl::preview
