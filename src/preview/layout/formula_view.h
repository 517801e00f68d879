#pragma once
// Formulas in the preview: a math run's typeset box (math/formula_cache.h)
// and its drawing on an ImGui draw list, glyph by glyph from the glyph table
// in the text's colour. A run shown as code instead (the preference, no
// mathematics font, or a formula that does not parse) has no box here.
#include <memory>
#include <span>

#include "imgui.h"
#include "look/font_set.h"
#include "math/formula_cache.h"
#include "preview/blocks/block.h"

namespace tl::preview {

bool is_math(const TextRun& run);

// A block of more formulas than this, or of more bytes of them, shows them
// all as code: a block is measured whole in one frame, and setting them must
// not stall it (300 typical formulas take about 2 ms, 64 KiB of the longest
// about 4).
inline constexpr std::size_t kMaxFormulasPerBlock = 300;
inline constexpr std::size_t kMaxFormulaBytesPerBlock = 64 * 1024;
// Nor in a block of more runs than this (a paragraph far past anything
// written by hand, such as a whole document on one line): the question is
// asked for every piece of a block drawn, and it must not cost the block's
// length each time.
inline constexpr std::size_t kMaxRunsForFormulas = 10000;

// Whether the formulas among `runs` (a block's) are typeset: not when the
// preference shows them as code, nor past kMaxFormulasPerBlock.
bool formulas_typeset(std::span<const TextRun> runs, FontSet& fonts);

// The run's typeset formula at `size` (the text's em, in points); null when
// the run is no formula or is shown as code (`typeset`: formulas_typeset of
// its block). A formula that does not parse comes back with its error.
std::shared_ptr<const math::TypesetFormula> formula_of(const TextRun& run, float size, FontSet& fonts,
                                                       bool typeset = true);

// The box when the formula parsed, else null.
const math::MathBox* typeset_box(const std::shared_ptr<const math::TypesetFormula>& formula);

// Draws `box` with the left end of its baseline at `origin`.
void draw_formula(ImDrawList* list, FontSet& fonts, const math::MathBox& box, ImVec2 origin, ImU32 colour);

// The room a line needs for the inline formulas among `runs`: the line's
// height and its baseline from its top, at least those of plain text.
struct LineBox {
  float height = 0;
  float baseline = 0;
};
LineBox line_box_for(std::span<const TextRun> runs, float size, float plain_height, float plain_baseline,
                     FontSet& fonts);

// A paragraph of display formulas that all parse, and nothing else: each is
// centred on a line of its own.
bool display_formulas_only(std::span<const TextRun> runs, float size, FontSet& fonts);
// Room around each display formula, above and below.
float display_formula_gap(float size);

}  // namespace tl::preview
