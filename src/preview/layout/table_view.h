#pragma once
// A table in the preview: an ImGui table under the identity ("table", n) with
// a header row in bold and striped body rows. Column widths are ours, not
// ImGui's auto-fit: each column as wide as its widest run on one line, the
// widest ones narrowed (their cells wrap) when the table would pass the pane.
#include <cstdint>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/layout/rich_text.h"

namespace tl::preview {

std::size_t column_count(const TableBlock& table);
std::vector<float> table_columns(const TableBlock& table, float width, FontSet& fonts);

// Height of the table (gaps around it not included) at `width`.
float table_height(const TableBlock& table, float width, FontSet& fonts);

// Draws the table with its top left at `pos`; returns the height it took.
float draw_table(ImVec2 pos, float width, const TableBlock& table, std::uint32_t ordinal, const RichTextEnv& env);

}  // namespace tl::preview
