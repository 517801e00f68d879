/*
 * Decides whether a block's formulas are typeset, fetches their boxes from the formula cache,
 * works out the room they need and draws them. The decision is made for a whole block by
 * formulas_typeset, and a null formula or box tells a caller that there is nothing typeset to
 * draw. Positions are in points with y growing downwards, and drawing rounds them to whole pixels.
 */
#include "preview/layout/formula_view.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "preview/layout/inline_flow.h"

namespace tl::preview {

bool is_math(const TextRun& run) { return run.kind == RunKind::Math || run.kind == RunKind::DisplayMath; }

bool formulas_typeset(std::span<const TextRun> runs, FontSet& fonts) {
  // The number of runs is checked before the loop, so an oversized block is refused without
  // walking it.
  if (fonts.formulas_as_code() || runs.size() > kMaxRunsForFormulas) return false;
  std::size_t count = 0, bytes = 0;
  for (const TextRun& run : runs) {
    if (!is_math(run)) continue;
    bytes += run.content.size();
    // Both limits are inclusive: 300 formulas pass, and the 301st turns the whole block to code.
    if (++count > kMaxFormulasPerBlock || bytes > kMaxFormulaBytesPerBlock) return false;
  }
  return true;
}

std::shared_ptr<const math::TypesetFormula> formula_of(const TextRun& run, float size, FontSet& fonts,
                                                       bool typeset) {
  // The block limits are not checked here; they count only through `typeset`, which is true by
  // default.
  if (!typeset || !is_math(run) || fonts.formulas_as_code()) return nullptr;
  return fonts.formulas().formula(run.content, run.kind == RunKind::DisplayMath, size);
}

const math::MathBox* typeset_box(const std::shared_ptr<const math::TypesetFormula>& formula) {
  // The box is part of the formula, so the pointer is good only while something owns the formula.
  return formula && formula->ok ? &formula->box : nullptr;
}

namespace {

// At 2 pixels per point, 10.3 becomes 20.6 pixels, then 21, and comes back as 10.5 points.
float snap(float points, float pixels_per_point) { return std::round(points * pixels_per_point) / pixels_per_point; }

}  // namespace

void draw_formula(ImDrawList* list, FontSet& fonts, const math::MathBox& box, ImVec2 origin, ImU32 colour) {
  const math::MathFont* font = fonts.formulas().font();
  if (!font) return;
  const float pixels_per_point = fonts.pixels_per_point().value;
  const ImVec2 clip_min = list->GetClipRectMin(), clip_max = list->GetClipRectMax();
  if (origin.y - box.ascent > clip_max.y || origin.y + box.descent < clip_min.y) return;
  for (const math::BoxGlyph& g : box.glyphs) {
    const int pixels = static_cast<int>(std::lround(g.size * pixels_per_point));
    if (pixels <= 0) continue;
    const ExtraGlyph& e = fonts.glyphs().math_glyph(font->path(), pixels, g.glyph);
    if (!e.in_atlas || e.box) continue;  // a glyph waiting for the atlas shows with the next bake
    // Points per rasterised pixel, which undoes the rounding of the size: 10.2 points at 2 pixels
    // per point is rasterised at 20 pixels, and a scale of 0.51 draws it 10.2 points large again.
    const float scale = g.size / static_cast<float>(pixels);
    // On whole pixels, as FreeType rasterised the glyph: between them the
    // atlas would be sampled blurred.
    const ImVec2 at(snap(origin.x + g.x, pixels_per_point), snap(origin.y + g.y, pixels_per_point));
    // Room for one quad, reserved after the checks above because reserved entries that are not
    // written would be drawn as garbage.
    list->PrimReserve(6, 4);
    list->PrimRectUV(ImVec2(at.x + e.x0 * scale, at.y + e.y0 * scale), ImVec2(at.x + e.x1 * scale, at.y + e.y1 * scale),
                     ImVec2(e.u0, e.v0), ImVec2(e.u1, e.v1), colour);
  }
  for (const math::BoxRule& r : box.rules) {
    // A bar on whole pixels and never thinner than one, so that it is sharp
    // and never vanishes.
    const float top = snap(origin.y + r.y, pixels_per_point);
    // At 2 pixels per point a bar of 0.1 points rounds to 0 and is raised to 0.5.
    const float h = std::max(snap(r.height, pixels_per_point), 1.0f / pixels_per_point);
    list->AddRectFilled(ImVec2(origin.x + r.x, top), ImVec2(origin.x + r.x + r.width, top + h), colour);
  }
}

LineBox line_box_for(std::span<const TextRun> runs, float size, float plain_height, float plain_baseline,
                     FontSet& fonts) {
  float above = 0, below = 0;
  const bool typeset = formulas_typeset(runs, fonts);
  for (const TextRun& run : runs) {
    if (!typeset) break;
    if (!is_math(run)) continue;
    if (const math::MathBox* box = typeset_box(formula_of(run, size, fonts))) {
      above = std::max(above, box->ascent);
      below = std::max(below, box->descent);
    }
  }
  // A point of room keeps a formula's ink off the next line's.
  const float extra_above = std::max(0.0f, std::ceil(above + 1 - plain_baseline));
  const float extra_below = std::max(0.0f, std::ceil(below + 1 - (plain_height - plain_baseline)));
  // With a plain line of 20 and its baseline at 15, a box of ascent 18.2 and descent 4 needs
  // ceil(19.2 - 15) = 5 more above and nothing below: height 25, baseline 20.
  return {plain_height + extra_above + extra_below, plain_baseline + extra_above};
}

bool display_formulas_only(std::span<const TextRun> runs, float size, FontSet& fonts) {
  if (!formulas_typeset(runs, fonts) || !fonts.formulas().font()) return false;
  bool any = false;
  for (const TextRun& run : runs) {
    if (run.kind == RunKind::DisplayMath) {
      if (!typeset_box(formula_of(run, size, fonts))) return false;
      any = true;
      continue;
    }
    if (run.kind != RunKind::PlainText || run.link_url) return false;
    // White space between the formulas is allowed; other text makes it an ordinary paragraph.
    if (!std::all_of(run.content.begin(), run.content.end(), is_flow_space)) return false;
  }
  // A paragraph of white space alone does not count.
  return any;
}

float display_formula_gap(float size) { return std::round(size * 0.35f); }

}  // namespace tl::preview
