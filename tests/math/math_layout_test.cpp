/*
 * Sets small formulas with a real math font and compares the places of glyphs and rules with the
 * font's own constants, so that the tests state rules and not measured coordinates. Layout::set
 * parses a source and lays out its atoms at kSize; the box it returns has y growing downwards from
 * the baseline. The tests pick glyphs by index, so they rest on the order in which the layout
 * emits them: a base before its scripts, a superscript before a subscript, a numerator before a
 * denominator. One font, opened before the first test and deleted after the last, serves the whole
 * suite.
 */
#include "math/math_layout.h"

#include <gtest/gtest.h>

#include <memory>

#include "math/math_parser.h"

namespace tl::math {
namespace {

constexpr float kSize = 10;  // points: an em of ten points reads as TeX's 10pt

class Layout : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    const auto path = MathFont::find_default();
    ASSERT_TRUE(path) << "the DejaVu Math TeX Gyre font (fonts-texgyre-math) is missing";
    // The static pointer takes ownership here, and TearDownTestSuite deletes the font.
    font_ = MathFont::open(*path).release();
  }
  static void TearDownTestSuite() {
    delete font_;
    font_ = nullptr;
  }

  static MathBox set(std::string_view source, Style style) {
    const ParsedMath parsed = parse_math(source);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a box. After a parse error the layout still runs, on an empty list.
    EXPECT_TRUE(parsed.ok) << source << ": " << parsed.error.message;
    return layout_atoms(parsed.atoms, style, *font_, kSize);
  }
  // Lengths come in ems, so callers multiply them by kSize. The script scale is a percentage and
  // is divided by 100 instead.
  static float em_constant(hb_ot_math_constant_t which) { return font_->constant(which); }
  // The ink of a placed glyph, y down from the formula's baseline.
  static float ink_top(const BoxGlyph& g) { return g.y - font_->metrics(g.glyph).ascent * g.size; }
  // A glyph at y = -2 with a descent of 0.2 em at size 10 reaches down to 0. Since larger y is
  // lower, a gap is the top edge of the lower thing less the bottom edge of the upper one.
  static float ink_bottom(const BoxGlyph& g) { return g.y + font_->metrics(g.glyph).descent * g.size; }
  static float advance(const BoxGlyph& g) { return font_->metrics(g.glyph).advance * g.size; }
  // The character must be in the font, since the result is dereferenced unchecked.
  static GlyphId glyph(char32_t c) { return *font_->glyph_of(c); }

  static MathFont* font_;
};
MathFont* Layout::font_ = nullptr;

TEST_F(Layout, TheNumeratorAndDenominatorKeepTheFontsGapsFromTheBar) {
  struct Row {
    Style style;
    hb_ot_math_constant_t above, below;
  };
  for (const Row& row : {Row{Style::Display, HB_OT_MATH_CONSTANT_FRACTION_NUM_DISPLAY_STYLE_GAP_MIN,
                             HB_OT_MATH_CONSTANT_FRACTION_DENOM_DISPLAY_STYLE_GAP_MIN},
                         Row{Style::Text, HB_OT_MATH_CONSTANT_FRACTION_NUMERATOR_GAP_MIN,
                             HB_OT_MATH_CONSTANT_FRACTION_DENOMINATOR_GAP_MIN}}) {
    for (const char* source : {"\\frac{a}{b}", "\\frac{y}{x}", "\\frac{\\int f}{\\sum g}"}) {
      const MathBox box = set(source, row.style);
      // The fraction bar must be the only rule, as rules[0] is taken for it below.
      ASSERT_EQ(box.rules.size(), 1u) << source;
      const BoxRule bar = box.rules[0];
      const BoxGlyph& top = box.glyphs.front();
      const BoxGlyph& bottom = box.glyphs.back();
      // bar.y is the bar's upper edge, so the gap above is measured from it and the gap below from
      // bar.y + bar.height.
      EXPECT_GE(bar.y - ink_bottom(top), em_constant(row.above) * kSize - 1e-3f) << source;
      EXPECT_GE(ink_top(bottom) - (bar.y + bar.height), em_constant(row.below) * kSize - 1e-3f) << source;
      // The bar sits on the axis and spans the wider of the two.
      EXPECT_NEAR(-(bar.y + bar.height / 2), em_constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT) * kSize, 1e-3f);
      EXPECT_GE(bar.width, std::max(advance(top), advance(bottom)) - 1e-3f) << source;
    }
  }
}

TEST_F(Layout, ADisplayFractionIsTallerThanATextOne) {
  const MathBox display = set("\\frac{a}{b}", Style::Display), text = set("\\frac{a}{b}", Style::Text);
  EXPECT_GT(display.ascent + display.descent, text.ascent + text.descent);
  // \tfrac sets a display formula's fraction in text style.
  const MathBox forced = set("\\tfrac{a}{b}", Style::Display);
  EXPECT_FLOAT_EQ(forced.ascent + forced.descent, text.ascent + text.descent);
}

TEST_F(Layout, ASuperscriptIsRaisedByTheFontsShiftForItsStyle) {
  struct Row {
    const char* source;
    Style style;
    hb_ot_math_constant_t shift;
    float em_scale;  // the size of the style the exponent's base is set in
  };
  const float script = em_constant(HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100;
  for (const Row& row : {
           Row{"x^2", Style::Display, HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, 1},
           Row{"x^2", Style::Text, HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, 1},
           Row{"x^2", Style::Script, HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP, script},
           // under a root the style is cramped: exponents sit lower
           Row{"\\sqrt{x^2}", Style::Text, HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP_CRAMPED, 1},
       }) {
    // Counting from the back finds the base and its exponent in both kinds of row, for the root
    // sign comes before them in the box.
    const MathBox box = set(row.source, row.style);
    const BoxGlyph& two = box.glyphs.back();
    const BoxGlyph& x = box.glyphs[box.glyphs.size() - 2];
    EXPECT_GE(x.y - two.y, em_constant(row.shift) * kSize * row.em_scale - 1e-3f) << row.source;
    EXPECT_LT(two.size, x.size) << row.source;
  }
  // Cramped exponents are lower than the others.
  const MathBox plain = set("x^2", Style::Text), under_root = set("\\sqrt{x^2}", Style::Text);
  // Under the root glyph 0 is the root sign, so the base is glyph 1 there and glyph 0 in the plain
  // formula. Both differences are positive heights, as the raised glyph has the smaller y.
  EXPECT_GT(plain.glyphs[0].y - plain.glyphs[1].y, under_root.glyphs[1].y - under_root.glyphs.back().y);
}

TEST_F(Layout, ASubscriptWithASuperscriptKeepsTheFontsGap) {
  // Integral signs are tall for scripts, which brings the two close enough together for the gap to
  // matter.
  const MathBox box = set("x_{\\int}^{\\int}", Style::Text);
  ASSERT_EQ(box.glyphs.size(), 3u);
  const BoxGlyph& sub = box.glyphs[2];
  const BoxGlyph& sup = box.glyphs[1];
  EXPECT_GE(ink_top(sub) - ink_bottom(sup), em_constant(HB_OT_MATH_CONSTANT_SUB_SUPERSCRIPT_GAP_MIN) * kSize - 1e-3f);
}

TEST_F(Layout, LimitsGoAboveAndBelowASumInDisplayAndBesideItInline) {
  const MathBox display = set("\\sum_{i=1}^{n}", Style::Display);
  const BoxGlyph& sum = display.glyphs[0];
  // the operator, then its upper limit, then its lower one
  const BoxGlyph& n = display.glyphs[1];
  const BoxGlyph& i = display.glyphs[2];
  EXPECT_LE(ink_bottom(n), ink_top(sum) - em_constant(HB_OT_MATH_CONSTANT_UPPER_LIMIT_GAP_MIN) * kSize + 1e-3f);
  EXPECT_GE(ink_top(i), ink_bottom(sum) + em_constant(HB_OT_MATH_CONSTANT_LOWER_LIMIT_GAP_MIN) * kSize - 1e-3f);
  // centred on the operator
  EXPECT_GT(n.x, sum.x);
  // Both edges of the n must fall inside the sum sign, which holds for a stacked limit because n
  // is the narrower glyph. A limit beside the operator would fail here.
  EXPECT_LT(n.x + advance(n), sum.x + advance(sum));
  // The display operator is the font's larger form.
  EXPECT_NE(sum.glyph, glyph(U'∑'));
  EXPECT_GE(ink_bottom(sum) - ink_top(sum),
            em_constant(HB_OT_MATH_CONSTANT_DISPLAY_OPERATOR_MIN_HEIGHT) * kSize - 1e-3f);

  const MathBox text = set("\\sum_{i=1}^{n}", Style::Text);
  // Inline, the operator keeps the glyph that the font maps to the character, and the loop wants
  // the remaining glyphs to start past its advance.
  EXPECT_EQ(text.glyphs[0].glyph, glyph(U'∑'));
  for (std::size_t k = 1; k < text.glyphs.size(); ++k)
    EXPECT_GE(text.glyphs[k].x, text.glyphs[0].x + advance(text.glyphs[0]) - 1e-3f);
  // \limits and \nolimits override the style; an integral's limits go beside it.
  EXPECT_LT(set("\\sum\\limits_{i}", Style::Text).glyphs[1].x, advance(text.glyphs[0]));
  EXPECT_GE(set("\\sum\\nolimits_{i}", Style::Display).glyphs[1].x, 0.5f * kSize);
  // \displaystyle inline puts them above and below again.
  const MathBox switched = set("\\displaystyle\\sum_{i}^{n}", Style::Text);
  EXPECT_LT(switched.glyphs[1].x + advance(switched.glyphs[1]), switched.glyphs[0].x + advance(switched.glyphs[0]));
  EXPECT_NE(switched.glyphs[0].glyph, glyph(U'∑'));
  const MathBox integral = set("\\int_0^1", Style::Display);
  // A limit centred over the sign would start left of its middle, so starting right of it shows
  // that the limit stands beside. The bound is half the advance and not the whole, which leaves
  // room for a limit tucked in against the sign.
  EXPECT_GT(integral.glyphs[1].x, integral.glyphs[0].x + advance(integral.glyphs[0]) / 2);
}

TEST_F(Layout, ADelimiterGrowsToCoverWhatItEncloses) {
  for (const char* source : {"\\left( \\frac{a}{b} \\right)", "\\left[ \\sum_{i=1}^{n} x \\right]",
                             "\\left\\{ \\frac{\\frac{1}{2}}{\\frac{3}{4}} \\right\\}",
                             "\\left| \\begin{matrix} a \\\\ b \\\\ c \\\\ d \\\\ e \\\\ f \\end{matrix} \\right|"}) {
    const MathBox box = set(source, Style::Display);
    float delimiter_top = 1e9f, delimiter_bottom = -1e9f;
    float content_top = 1e9f, content_bottom = -1e9f;
    const float first_x = box.glyphs.front().x;
    for (const BoxGlyph& g : box.glyphs) {
      // Exact equality works because the pieces of a built-up delimiter share one x. The right
      // delimiter has another x and is measured with the content. That does not hide a fault: if
      // the delimiters came out too short, the body would still set the content's extent.
      const bool delimiter = g.x == first_x;  // the left delimiter's glyphs, or its pieces
      (delimiter ? delimiter_top : content_top) = std::min(delimiter ? delimiter_top : content_top, ink_top(g));
      (delimiter ? delimiter_bottom : content_bottom) =
          std::max(delimiter ? delimiter_bottom : content_bottom, ink_bottom(g));
    }
    for (const BoxRule& r : box.rules) {
      content_top = std::min(content_top, r.y);
      content_bottom = std::max(content_bottom, r.y + r.height);
    }
    const float axis = -em_constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT) * kSize;
    // A delimiter is centred on the axis, so it has to cover twice the farther reach of the
    // content. With content from -12 to 4 and the axis at -2.5, the reaches are 9.5 and 6.5; half
    // is 9.5, and the delimiter must measure at least 19 * 0.901, about 17.1. The second check
    // then asks for more than 16 - 5 = 11.
    const float half = std::max(axis - content_top, content_bottom - axis);
    EXPECT_GE(delimiter_bottom - delimiter_top, 2 * half * 0.901f - 1e-3f) << source;
    EXPECT_GT(delimiter_bottom - delimiter_top, content_bottom - content_top - 0.5f * kSize) << source;
  }
  // Small content keeps the plain glyph.
  EXPECT_EQ(set("\\left( x \\right)", Style::Text).glyphs[0].glyph, glyph(U'('));
}

TEST_F(Layout, MatrixColumnsAreAlignedAndRowsStacked) {
  const MathBox box = set("\\begin{matrix} a & bbb \\\\ ccc & d \\end{matrix}", Style::Text);
  ASSERT_EQ(box.glyphs.size(), 8u);
  // Takes the index of a cell's first glyph and the number of its glyphs. Cells come row by row: a
  // is glyph 0, bbb 1 to 3, ccc 4 to 6 and d 7.
  const auto centre = [&](std::size_t first, std::size_t count) {
    const BoxGlyph& last = box.glyphs[first + count - 1];
    return (box.glyphs[first].x + last.x + advance(last)) / 2;
  };
  EXPECT_NEAR(centre(0, 1), centre(4, 3), 1e-3f);  // a over ccc
  EXPECT_NEAR(centre(1, 3), centre(7, 1), 1e-3f);  // bbb over d
  EXPECT_LT(box.glyphs[0].y, box.glyphs[4].y);     // the first row above the second
  // cases align left
  const MathBox cases = set("\\begin{cases} 1 & x \\\\ 22 & yy \\end{cases}", Style::Text);
  // Glyph 0 is the brace, 1 the digit of the first row and 3 the first digit of 22. Centred cells
  // would put the lone digit further right.
  EXPECT_NEAR(cases.glyphs[1].x, cases.glyphs[3].x, 1e-3f);
}

TEST_F(Layout, SpacesBetweenAtomsFollowTeXsTable) {
  struct Row {
    const char* source;
    Style style;
    int mu;  // between the end of the first character and the second one
  };
  // The zero rows matter as much as the others: TeX drops the space around a binary sign in script
  // style, and a minus with nothing on its left counts as an ordinary symbol.
  for (const Row& row : {Row{"a+b", Style::Text, 4}, Row{"a=b", Style::Text, 5}, Row{",b", Style::Text, 3},
                         Row{"ab", Style::Text, 0}, Row{"a+b", Style::Script, 0}, Row{"-b", Style::Text, 0},
                         Row{"a\\,b", Style::Text, 3}, Row{"a\\quad b", Style::Text, 18}}) {
    const MathBox box = set(row.source, row.style);
    const BoxGlyph& first = box.glyphs[0];
    const BoxGlyph& second = box.glyphs[1];
    // A mu is an eighteenth of an em at the glyph's own size, so 4 mu at 10 points are about 2.22
    // points.
    EXPECT_NEAR(second.x - first.x - advance(first), row.mu * first.size / 18, 1e-3f) << row.source;
  }
}

TEST_F(Layout, ARootCoversItsBodyUnderABar) {
  for (const char* source : {"\\sqrt{x}", "\\sqrt{\\frac{a}{b}}", "\\sqrt[3]{x}"}) {
    const MathBox box = set(source, Style::Display);
    ASSERT_FALSE(box.rules.empty()) << source;
    // A fraction under the root brings a bar of its own, so the root's bar is taken as the last
    // rule. The last glyph belongs to the body even when the root has an index.
    const BoxRule bar = box.rules.back();
    const BoxGlyph& x = box.glyphs.back();
    EXPECT_GE(ink_top(x) - (bar.y + bar.height),
              em_constant(HB_OT_MATH_CONSTANT_RADICAL_DISPLAY_STYLE_VERTICAL_GAP) * kSize - 1e-3f)
        << source;
    EXPECT_LE(bar.x, x.x) << source;
    EXPECT_GE(bar.x + bar.width, x.x + advance(x) - 1e-3f) << source;
  }
}

TEST_F(Layout, AnAccentSitsOnTheLettersAttachmentPoint) {
  for (const char* source : {"\\hat{x}", "\\vec{v}", "\\dot{f}", "\\tilde{A}"}) {
    const MathBox box = set(source, Style::Text);
    ASSERT_EQ(box.glyphs.size(), 2u) << source;
    const BoxGlyph& base = box.glyphs[0];
    const BoxGlyph& accent = box.glyphs[1];
    // top_accent is a distance in ems from the glyph's origin, scaled by each glyph's own size.
    // The two attachment points must land on the same x.
    EXPECT_NEAR(accent.x + font_->metrics(accent.glyph).top_accent * accent.size,
                base.x + font_->metrics(base.glyph).top_accent * base.size, 1e-3f)
        << source;
    // Above the letter's ink, and no lower than the font means for a short letter.
    EXPECT_LE(ink_bottom(accent), ink_top(base) + 0.1f * kSize) << source;
    EXPECT_LE(accent.y, 0.0f) << source;
  }
  // Over a wide base the accent takes a wider form.
  const MathBox wide = set("\\widehat{xyz}", Style::Text);
  EXPECT_NE(wide.glyphs.back().glyph, glyph(0x0302));
}

TEST_F(Layout, HostileFormulasCostLittle) {
  // The deepest nesting the reader allows, each kind, sets without trouble.
  for (const std::string unit : {"\\frac{1}{", "\\sqrt{", "x^{", "\\left(", "{"}) {
    std::string source, closing;
    // With the 48 levels that the reader's error names, this makes 23 repeats.
    for (int k = 0; k < kMaxDepth / 2 - 1; ++k) {
      source += unit;
      // Each unit leaves one group open, so one closer per unit balances the source.
      closing += unit == "\\left(" ? "\\right)" : "}";
    }
    const TypesetFormula f = typeset_formula(source + "x" + closing, true, *font_, kSize);
    ASSERT_TRUE(f.ok) << unit << f.error.message;
    EXPECT_GT(f.box.width, 0) << unit;
    // Bounds the growth of the output: a layout that emitted its body twice at each of 23 levels
    // would give over eight million glyphs.
    EXPECT_LT(f.box.glyphs.size() + f.box.rules.size(), 20000u) << unit;
  }
}

}  // namespace
}  // namespace tl::math
