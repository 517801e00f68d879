// Formulas in the preview: typeset in place of their source, inline on the
// text's baseline with the line grown to hold them, display formulas centred
// on a line of their own, a formula that does not parse shown as its source
// in the error colour, and all of them as code when the preference says so.
#include <gtest/gtest.h>

#include "imgui_internal.h"
#include "preview/layout/formula_view.h"
#include "preview/layout/preview_metrics.h"
#include "preview/layout/text_metrics.h"
#include "preview_harness.h"

namespace tl::test {
namespace {

using preview::TracedText;

const TracedText* traced(const PreviewHarness& h, RunKind kind) {
  for (const TracedText& t : h.trace.texts)
    if (t.kind == kind) return &t;
  return nullptr;
}

float baseline_of(PreviewHarness& h, const TracedText& t) {
  return t.text_pos.y + preview::ascent(h.ctx.fonts().font(t.face, t.size), t.size);
}

TEST(PreviewFormulas, AnInlineFormulaSitsOnTheBaselineAndItsLineGrowsToHoldIt) {
  PreviewHarness h;
  h.settle("antes $\\frac{a}{b}$ depois\n\nlinha simples\n");
  const TracedText* formula = traced(h, RunKind::Math);
  ASSERT_NE(formula, nullptr);
  EXPECT_EQ(formula->text, "\\frac{a}{b}");
  const auto typeset = h.ctx.fonts().formulas().formula("\\frac{a}{b}", false, kBodySize);
  ASSERT_TRUE(typeset && typeset->ok);
  const TracedText* before = h.find("antes ");
  const TracedText* after = h.find(" depois");
  ASSERT_NE(before, nullptr);
  ASSERT_NE(after, nullptr);
  EXPECT_NEAR(formula->min.y + typeset->box.ascent, baseline_of(h, *before), 0.01f);
  EXPECT_NEAR(baseline_of(h, *after), baseline_of(h, *before), 0.01f);
  // It takes its own width between the words, and does not overlap them.
  EXPECT_NEAR(formula->max.x - formula->min.x, typeset->box.width, 0.01f);
  EXPECT_GE(formula->min.x, before->max.x - 0.01f);
  EXPECT_LE(formula->max.x, after->min.x + 0.01f);
  // A text-style fraction is taller than a plain line: its paragraph is too.
  const float plain_line = preview::line_height(kBodySize);
  EXPECT_GT(typeset->box.ascent + typeset->box.descent, plain_line * 0.9f);
  EXPECT_GT(h.cache.layout.heights[0], h.cache.layout.heights[1]);
  EXPECT_GE(formula->min.y, h.origin.y);
}

TEST(PreviewFormulas, ADisplayFormulaIsCentredOnALineOfItsOwn) {
  PreviewHarness h;
  h.settle("$$\\sum_{i=1}^{n} x_i$$\n");
  const TracedText* formula = traced(h, RunKind::DisplayMath);
  ASSERT_NE(formula, nullptr);
  EXPECT_NEAR((formula->min.x + formula->max.x) / 2, h.origin.x + h.width / 2, 1.0f);
  // Limits above and below the sum: taller than two lines of text.
  EXPECT_GT(formula->max.y - formula->min.y, 2 * preview::line_height(kBodySize));
}

TEST(PreviewFormulas, ADisplayFormulaInAListItemKeepsItsMarker) {
  PreviewHarness h;
  h.settle("- $$x^2$$\n");
  const TracedText* formula = traced(h, RunKind::DisplayMath);
  const TracedText* marker = h.find("\u2022 ");
  ASSERT_NE(formula, nullptr);
  ASSERT_NE(marker, nullptr);
  EXPECT_GE(formula->min.x, marker->max.x - 0.01f);
}

TEST(PreviewFormulas, AFormulaThatDoesNotParseShowsItsSourceInTheErrorColour) {
  PreviewHarness h;
  h.settle("erro $\\frac{a}$ aqui\n");
  EXPECT_EQ(traced(h, RunKind::Math)->text, "\\frac{a}");
  EXPECT_EQ(traced(h, RunKind::Math)->colour, h.palette.error_color);
  EXPECT_EQ(traced(h, RunKind::Math)->face, Face::Mono);
}

TEST(PreviewFormulas, HoveringAFormulaThatDoesNotParseSaysWhy) {
  for (const bool broken : {true, false}) {
    PreviewHarness h;
    const std::string text = broken ? "erro $\\frac{a}$ aqui\n" : "certo $\\frac{a}{b}$ aqui\n";
    h.settle(text);
    const TracedText* formula = traced(h, RunKind::Math);
    ASSERT_NE(formula, nullptr);
    h.mouse(ImVec2((formula->min.x + formula->max.x) / 2, (formula->min.y + formula->max.y) / 2), false);
    for (int i = 0; i < 3; ++i) h.frame(text);
    const ImGuiWindow* tip = ImGui::FindWindowByName("##Tooltip_00");
    EXPECT_EQ(tip != nullptr && tip->Active, broken) << text;
  }
}

TEST(PreviewFormulas, ThePreferenceShowsFormulasAsCode) {
  PreviewHarness h;
  h.formulas_as_code = true;
  h.settle("antes $\\frac{a}{b}$ depois\n\n$$x^2$$\n");
  for (const RunKind kind : {RunKind::Math, RunKind::DisplayMath}) {
    const TracedText* code = traced(h, kind);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->face, Face::Mono);
    EXPECT_EQ(code->colour, h.palette.text);
    EXPECT_TRUE(code->background.has_value());
  }
  const float plain_line = preview::line_height(kBodySize);
  EXPECT_FLOAT_EQ(h.cache.layout.heights[0], h.cache.layout.heights[1]);
  EXPECT_GT(plain_line, 0);
  // Typeset again when it is turned off: the first paragraph grows.
  h.formulas_as_code = false;
  h.settle("antes $\\frac{a}{b}$ depois\n\n$$x^2$$\n");
  EXPECT_EQ(traced(h, RunKind::Math)->face, Face::Regular);
  EXPECT_FALSE(traced(h, RunKind::Math)->background.has_value());
}

TEST(PreviewFormulas, ABlockOfTooManyFormulasShowsThemAsCode) {
  for (const std::size_t count : {preview::kMaxFormulasPerBlock, preview::kMaxFormulasPerBlock + 1}) {
    PreviewHarness h;
    std::string text;
    for (std::size_t k = 0; k < count; ++k) text += "$x_{" + std::to_string(k) + "}$ ";
    h.settle(text + "\n");
    const TracedText* first = traced(h, RunKind::Math);
    ASSERT_NE(first, nullptr);
    const bool typeset = count <= preview::kMaxFormulasPerBlock;
    EXPECT_EQ(first->face, typeset ? Face::Regular : Face::Mono) << count;
    EXPECT_EQ(h.ctx.fonts().formulas().typeset_count(), typeset ? count : 0u) << count;
  }
  // Two formulas of 40 KB each: more bytes of formulas than a block sets.
  PreviewHarness h;
  std::string x;
  for (int k = 0; k < 20000; ++k) x += "x+";
  h.settle("$" + x + "$ e $" + x + "$\n");
  EXPECT_EQ(traced(h, RunKind::Math)->face, Face::Mono);
  EXPECT_EQ(h.ctx.fonts().formulas().typeset_count(), 0u);
}

TEST(PreviewFormulas, EveryFormulaIsTypesetOnceHoweverOftenItIsDrawn) {
  PreviewHarness h;
  std::string text;
  for (int k = 0; k < 40; ++k) text += "valor $x_{" + std::to_string(k) + "}^2$ e $$\\frac{1}{" + std::to_string(k) + "}$$\n\n";
  h.settle(text);
  const std::size_t typeset = h.ctx.fonts().formulas().typeset_count();
  EXPECT_EQ(typeset, 80u);
  for (int k = 0; k < 10; ++k) {
    h.scroll_to(static_cast<float>(k) * 200);
    h.frame(text);
  }
  EXPECT_EQ(h.ctx.fonts().formulas().typeset_count(), typeset);
}

}  // namespace
}  // namespace tl::test
