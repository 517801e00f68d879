/*
 * Measures and draws one block together with the gaps around it. Both functions branch on the
 * block's type and leave the content to the helpers for text, listings, tables and front matter.
 * measure_block adds up the heights, while draw_block moves `y` down by the same amounts as it
 * paints. A gap changed in one must change in the other, or the blocks below are drawn away from
 * the tops summed for them.
 */
#include "preview/layout/block_view.h"

#include <cmath>
#include <type_traits>

#include "imgui_internal.h"
#include "preview/layout/front_matter_view.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/table_view.h"

namespace tl::preview {
namespace {

ImU32 heading_colour(unsigned level, const Palette& palette) { return level <= 2 ? palette.accent : palette.text; }

float heading_gap_before(unsigned level) { return level == 1 ? kHeadingGapBeforeTop : kHeadingGapBefore; }

// The half point centres the stroke in the row that starts at `y`: for `y` = 10 the line runs at
// 10.5, so a stroke one point thick covers 10 to 11.
void draw_separator(float x, float y, float width, Canvas& canvas) {
  canvas.line(ImVec2(x, y + 0.5f), ImVec2(x + width, y + 0.5f), ImGui::GetColorU32(ImGuiCol_Separator),
              kSeparatorThickness);
}

// The thin rule that opens the footnotes, and its gaps.
float footnotes_rule_height(float sp) { return kFootnotesGapBefore + kSeparatorThickness + sp + kRuleGap; }

}  // namespace

// `zoom` scales the text sizes here and is handed to the helpers; the gaps and `sp` are added
// unscaled. `code_width` matters to listings alone.
float measure_block(const Block& block, float width, float code_width, FontSet& fonts, float sp, float zoom,
                    PictureStore* pictures) {
  return std::visit(
      [&](const auto& b) -> float {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, HeadingBlock>) {
          float h = heading_gap_before(b.level) + runs_height(b.runs, true, heading_size(b.level) * zoom, width, fonts) + sp;
          // A level 1 heading has a rule below it, with a gap and an `sp` of its own, so it adds
          // `sp` twice where other levels add it once.
          if (b.level == 1) h += kHeadingRuleGap + kSeparatorThickness + sp;
          return h + kHeadingGapAfter;
        } else if constexpr (std::is_same_v<T, TextBlock>) {
          return text_block_height(b, width, fonts, zoom, pictures) + sp + kTextGapAfter;
        } else if constexpr (std::is_same_v<T, CodeListing>) {
          return kListingGapBefore + code_listing_height(b, width, code_width, sp, zoom) + sp + kListingGapAfter;
        } else if constexpr (std::is_same_v<T, RuleBlock>) {
          return kRuleGap + kSeparatorThickness + sp + kRuleGap;
        } else if constexpr (std::is_same_v<T, FrontMatterBlock>) {
          return front_matter_height(b, width, fonts, zoom) + sp + kFrontMatterGapAfter;
        } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
          return (b.first ? footnotes_rule_height(sp) : 0.0f) + text_block_height(b.body, width, fonts, zoom) + sp +
                 kTextGapAfter;
        } else {
          // The last branch takes whatever type has none of its own, so a new block type needs a
          // branch above, here and in draw_block.
          return kTableGapBefore + table_height(b, width, fonts, zoom) + sp + kTableGapAfter;
        }
      },
      block);
}

// Returns the height used, gaps included, which has to equal measure_block's for the same block,
// width, spacing and zoom. `ordinal` reaches listings and tables, `selection` listings only.
float draw_block(ImVec2 pos, float width, const Block& block, float code_width, std::uint32_t ordinal,
                 CodeSelection& selection, const BlockEnv& env) {
  const float sp = env.item_spacing;
  float y = pos.y;
  std::visit(
      [&](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, HeadingBlock>) {
          y += heading_gap_before(b.level);
          // draw_runs returns the height it filled, which stands where measure_block has
          // runs_height; the size must therefore be the same in both.
          y += draw_runs(ImVec2(pos.x, y), width, b.runs, true, heading_colour(b.level, env.text.palette),
                         heading_size(b.level) * env.text.zoom, env.text);
          y += sp;
          if (b.level == 1) {
            y += kHeadingRuleGap;
            draw_separator(pos.x, y, width, env.text.canvas());
            y += kSeparatorThickness + sp;
          }
          y += kHeadingGapAfter;
        } else if constexpr (std::is_same_v<T, TextBlock>) {
          y += draw_text_block(ImVec2(pos.x, y), width, b, env.text) + sp + kTextGapAfter;
        } else if constexpr (std::is_same_v<T, CodeListing>) {
          y += kListingGapBefore;
          ListingEnv listing_env{env.text, env.clipboard, env.copy_requested, sp, env.listing_colours};
          y += draw_code_listing(ImVec2(pos.x, y), width, b, ordinal, code_width, selection, listing_env);
          y += sp + kListingGapAfter;
        } else if constexpr (std::is_same_v<T, RuleBlock>) {
          y += kRuleGap;
          draw_separator(pos.x, y, width, env.text.canvas());
          y += kSeparatorThickness + sp + kRuleGap;
        } else if constexpr (std::is_same_v<T, FrontMatterBlock>) {
          y += draw_front_matter(ImVec2(pos.x, y), width, b, env.text) + sp + kFrontMatterGapAfter;
        } else if constexpr (std::is_same_v<T, FootnoteBlock>) {
          // Only the note marked first carries the rule. The steps here add up to
          // footnotes_rule_height(); kFootnotesRuleWidth changes the length of the line, not the
          // height.
          if (b.first) {
            y += kFootnotesGapBefore;
            draw_separator(pos.x, y, width * kFootnotesRuleWidth, env.text.canvas());
            y += kSeparatorThickness + sp + kRuleGap;
          }
          // A copy, because `env.text` is shared with the other blocks: the note's number must not
          // stay set for them.
          RichTextEnv note_env = env.text;
          note_env.footnote = b.number;
          y += draw_text_block(ImVec2(pos.x, y), width, b.body, note_env) + sp + kTextGapAfter;
        } else {
          y += kTableGapBefore;
          y += draw_table(ImVec2(pos.x, y), width, b, ordinal, env.text);
          y += sp + kTableGapAfter;
        }
      },
      block);
  return y - pos.y;
}

}  // namespace tl::preview
