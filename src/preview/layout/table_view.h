#pragma once
// A table in the preview: a grid drawn on the draw list with our own layout,
// the header row in bold and every other row striped. ImGui's tables are not
// used: they take at most 64 columns and abort on more, and a document's
// table may have any number. Column widths are each column's widest run on
// one line, the widest ones narrowed (their cells wrap) when the table would
// pass the pane; a table that still does not fit (too many columns even at
// their narrowest) scrolls sideways in a scroll area of its own, under the
// identity ("table", n), and only the cells in sight are drawn. The grid is
// kept in the view cache, so a frame costs only the rows in sight.
#include <cstdint>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/layout/rich_text.h"

namespace tl::preview {

std::size_t column_count(const TableBlock& table);
std::vector<float> table_columns(const TableBlock& table, float width, FontSet& fonts, float zoom = 1.0f);

// Height of the table (gaps around it not included) at `width`.
float table_height(const TableBlock& table, float width, FontSet& fonts, float zoom = 1.0f);
// The top of every row from the table's top (the header row first), and the
// bottom of the last: where a page may cut the table.
std::vector<double> table_row_tops(const TableBlock& table, float width, FontSet& fonts, float zoom = 1.0f);

// Draws the table with its top left at `pos`; returns the height it took,
// which is table_height().
float draw_table(ImVec2 pos, float width, const TableBlock& table, std::uint32_t ordinal, const RichTextEnv& env);

}  // namespace tl::preview
