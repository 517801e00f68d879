// The window at the screen's scale: everything is laid out in points, so at
// 1×, 1.5× and 2× the bars, controls and panes have the same sizes in points,
// while the text is baked at points × scale pixels; a change of scale while
// running lays everything out again.
#include <gtest/gtest.h>

#include <cmath>

#include "app/app_harness.h"
#include "imgui.h"
#include "look/font_set.h"

namespace tl::test {
namespace {

// What a frame drew, in points: the bars' heights and a few controls'
// rectangles (found by their labels), and the editor's caret.
struct Drawn {
  float top = 0, bottom = 0;
  ImVec2 novo_min, novo_max, bold_min, bold_max;
  float caret_height = 0;
  float caret_x = 0;
};

Drawn drawn(AppHarness& h) {
  Drawn d;
  d.top = h.app().panel_heights.top;
  d.bottom = h.app().panel_heights.bottom;
  if (const WidgetRecord* r = h.log().find("Novo")) d.novo_min = r->min, d.novo_max = r->max;
  if (const WidgetRecord* r = h.log().find("B")) d.bold_min = r->min, d.bold_max = r->max;
  if (auto caret = h.app().editor.caret_rect()) d.caret_height = caret->height, d.caret_x = caret->x;
  return d;
}

void settle(AppHarness& h) {
  for (int i = 0; i < 4; ++i) h.frame();
}

// The height in atlas pixels of the glyph "A" of the body font.
float glyph_a_pixels(FontSet& fonts) {
  ImFont* f = fonts.font(Face::Regular, kBodySize);
  const ImFontGlyph* g = f ? f->FindGlyph('A') : nullptr;
  return g ? g->Y1 - g->Y0 : 0;
}

void expect_same_layout(const Drawn& a, const Drawn& b) {
  // Exact in points up to the rounding of text widths at other pixel sizes.
  EXPECT_NEAR(a.top, b.top, 0.5f);
  EXPECT_NEAR(a.bottom, b.bottom, 0.5f);
  EXPECT_NEAR(a.novo_max.y - a.novo_min.y, b.novo_max.y - b.novo_min.y, 0.01f);
  EXPECT_NEAR(a.novo_min.x, b.novo_min.x, 0.01f);
  EXPECT_NEAR(a.novo_max.x - a.novo_min.x, b.novo_max.x - b.novo_min.x, 1.5f);
  EXPECT_NEAR(a.bold_min.y, b.bold_min.y, 0.5f);
  EXPECT_NEAR(a.caret_height, b.caret_height, 0.5f);
  EXPECT_NEAR(a.caret_x, b.caret_x, 2.0f);
}

TEST(Scale, BarsAndPanesKeepTheirSizesInPointsAndTextIsBakedAtTheScale) {
  struct Row {
    float scale;
  } rows[] = {{1.0f}, {1.5f}, {2.0f}};
  Drawn at_one;
  float a_at_one = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.scale);
    AppHarness h;
    h.set_pixels_per_point(row.scale);
    h.type("abc");
    settle(h);
    const Drawn d = drawn(h);
    // The specified sizes: controls 26 points high, the top panel's two rows
    // with 7 + 7 points of margin and 4 between them.
    EXPECT_NEAR(d.novo_max.y - d.novo_min.y, 26.0f, 0.01f);
    EXPECT_NEAR(d.top, 7 + 26 + 4 + 26 + 7, 0.5f);
    EXPECT_NEAR(d.novo_min.x, 10.0f, 0.01f);
    if (row.scale == 1.0f) {
      at_one = d;
      a_at_one = glyph_a_pixels(h.fonts());
      continue;
    }
    expect_same_layout(at_one, d);
    // Hinting rounds each height to whole pixels: "about" twice.
    EXPECT_NEAR(glyph_a_pixels(h.fonts()) / a_at_one, row.scale, 0.25f);
    ImFont* body = h.fonts().font(Face::Regular, kBodySize);
    EXPECT_NEAR(body->FontSize, kBodySize * row.scale, 0.5f);
  }
}

TEST(Scale, AChangeWhileRunningLaysEverythingOutAgain) {
  AppHarness h;
  h.type("abc");
  settle(h);
  const Drawn before = drawn(h);
  const float a_before = glyph_a_pixels(h.fonts());
  h.set_pixels_per_point(2.0f);  // the window moved to a screen at 200 %
  settle(h);
  expect_same_layout(before, drawn(h));
  EXPECT_NEAR(glyph_a_pixels(h.fonts()) / a_before, 2.0f, 0.25f);
  // Every face drawn now is one baked at the new scale.
  EXPECT_NEAR(h.fonts().font(Face::Mono, kMonoSize)->FontSize, kMonoSize * 2, 0.5f);
  EXPECT_FALSE(h.fonts().needs_rebuild());
  h.set_pixels_per_point(1.0f);  // and back
  settle(h);
  expect_same_layout(before, drawn(h));
  EXPECT_NEAR(glyph_a_pixels(h.fonts()), a_before, 0.5f);
}

}  // namespace
}  // namespace tl::test
