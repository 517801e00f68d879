/*
 * Lays out front matter as two columns of keys and values in a rounded box. Measuring and drawing
 * both go through columns_of and row_height, so the height reported beforehand is the height
 * drawn. Keys and values are wrapped as single text runs by the rich text functions.
 */
#include "preview/layout/front_matter_view.h"

#include <algorithm>
#include <vector>

#include "preview/layout/preview_metrics.h"

namespace tl::preview {
namespace {

TextRun key_run(const MetadataRow& row) { return TextRun{row.key, std::nullopt, false, false, false, RunKind::PlainText}; }

// Compound values become code spans, which sets them apart from plain ones.
TextRun value_run(const MetadataRow& row) {
  return TextRun{row.value, std::nullopt, false, false, false, row.compound ? RunKind::CodeSpan : RunKind::PlainText};
}

// The columns: keys as wide as the widest (up to a share of the box), the
// values in the rest.
struct Columns {
  float key = 0;
  float value = 0;
};

Columns columns_of(const FrontMatterBlock& block, float width, FontSet& fonts, float size) {
  // Kept at 1 or more, so a box narrower than its padding still gives usable widths.
  const float inner = std::max(1.0f, width - 2 * kFrontMatterPad);
  float widest = 0;
  for (const MetadataRow& row : block.rows) {
    const TextRun key = key_run(row);
    // A key's width on one line, without wrapping.
    widest = std::max(widest, runs_natural_width(std::span(&key, 1), false, size, fonts));
  }
  Columns c;
  // A key wider than its share wraps within the column instead of squeezing the values.
  c.key = std::min(widest, inner * kFrontMatterKeyShare);
  c.value = std::max(1.0f, inner - c.key - kFrontMatterKeyGap);
  return c;
}

// A row takes the taller of its key and its value; an empty value a line.
float row_height(const MetadataRow& row, const Columns& c, FontSet& fonts, float size) {
  const TextRun key = key_run(row), value = value_run(row);
  float h = runs_height(std::span(&key, 1), false, size, c.key, fonts);
  // Measured at the same column width that draw_front_matter passes to draw_runs; a different one
  // would wrap differently and make rows overlap.
  if (!row.value.empty()) h = std::max(h, runs_height(std::span(&value, 1), false, size, c.value, fonts));
  return std::max(h, line_height(size));
}

}  // namespace

float front_matter_height(const FrontMatterBlock& block, float width, FontSet& fonts, float zoom) {
  const float size = kFrontMatterSize * zoom;
  const Columns c = columns_of(block, width, fonts, size);
  float h = 2 * kFrontMatterPad;
  for (const MetadataRow& row : block.rows) h += row_height(row, c, fonts, size);
  return h;
}

float draw_front_matter(ImVec2 pos, float width, const FrontMatterBlock& block, const RichTextEnv& env) {
  const float size = kFrontMatterSize * env.zoom;
  // The whole height is needed first, because the box is painted before the rows that lie on it.
  const float h = front_matter_height(block, width, env.fonts, env.zoom);
  const ImDrawList* list = ImGui::GetWindowDrawList();
  env.canvas().fill_rect(pos, ImVec2(pos.x + width, pos.y + h), env.palette.row_stripe, 6.0f);
  env.canvas().stroke_rect(pos, ImVec2(pos.x + width, pos.y + h), env.palette.pane_border, 6.0f, 1.0f);
  const Columns c = columns_of(block, width, env.fonts, size);
  const float clip_top = list->GetClipRectMin().y, clip_bottom = list->GetClipRectMax().y;
  float y = pos.y + kFrontMatterPad;
  const float x = pos.x + kFrontMatterPad;
  for (const MetadataRow& row : block.rows) {
    const float rh = row_height(row, c, env.fonts, size);
    // Rows outside the clip are not drawn, but their height is still worked out and added to `y`,
    // or the rows after them would move up.
    if (y + rh >= clip_top && y <= clip_bottom) {
      const TextRun key = key_run(row), value = value_run(row);
      draw_runs(ImVec2(x, y), c.key, std::span(&key, 1), false, env.palette.weak_text, size, env);
      if (!row.value.empty())
        draw_runs(ImVec2(x + c.key + kFrontMatterKeyGap, y), c.value, std::span(&value, 1), false, std::nullopt, size,
                  env);
    }
    y += rh;
  }
  return h;
}

}  // namespace tl::preview
