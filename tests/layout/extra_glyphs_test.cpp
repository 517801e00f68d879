// The preview draws characters beyond U+FFFF from the glyph table too, in
// every kind of block, and lays them out with their real width.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/utf8.h"
#include "look/glyph_draw.h"
#include "preview/layout/text_metrics.h"
#include "preview_harness.h"

namespace tl::test {
namespace {

struct PreviewCase {
  const char* name;
  std::string markdown;
  std::string piece;  // the piece of text the preview draws with the character
  char32_t cp;
};

bool drew_quad_of(const ImDrawData* data, const ExtraGlyph& g) {
  bool top_left = false, bottom_right = false;
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      top_left |= v.uv.x == g.u0 && v.uv.y == g.v0;
      bottom_right |= v.uv.x == g.u1 && v.uv.y == g.v1;
    }
  return top_left && bottom_right;
}

TEST(PreviewExtraGlyphs, EveryKindOfTextDrawsThemWithTheirRealWidth) {
  const PreviewCase cases[] = {
      {"paragraph", "Rir \U0001F600\n", "Rir \U0001F600", 0x1F600},
      {"heading", "# \U0001D400lfa\n", "\U0001D400lfa", 0x1D400},
      {"code span", "`x\U0001F600`\n", "x\U0001F600", 0x1F600},
      {"code listing", "```\nf(\U0001D400)\n```\n", "f(\U0001D400)", 0x1D400},
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    PreviewHarness h;
    h.settle(c.markdown);
    h.frame(c.markdown);  // glyphs asked for by the last frame are baked
    const preview::TracedText* t = h.find(c.piece);
    if (!t)
      for (const auto& x : h.trace.texts) ADD_FAILURE() << "drawn: [" << x.text << "]";
    ASSERT_NE(t, nullptr);
    ImFont* font = h.ctx.fonts().font(t->face, t->size);
    const ExtraGlyph& g = h.ctx.fonts().glyphs().glyph(static_cast<int>(std::lround(font->FontSize)), c.cp);
    EXPECT_FALSE(g.box);
    EXPECT_TRUE(g.in_atlas);
    EXPECT_TRUE(drew_quad_of(h.draw_data, g));
    // The piece's width is the sum of its characters' advances, the table's
    // glyph among them, and not what U+FFFD would take.
    std::string rest = c.piece;
    rest.erase(rest.find(utf8::encode(c.cp)), 4);
    const float expected = preview::text_width(h.ctx.fonts().glyphs(), font, t->size, rest) +
                           apart_advance(h.ctx.fonts().glyphs(), font, t->size, c.cp);
    const float replacement = preview::text_width(h.ctx.fonts().glyphs(), font, t->size, rest) +
                              font->GetCharAdvance(0xFFFD) * t->size / font->FontSize;
    EXPECT_NEAR(preview::text_width(h.ctx.fonts().glyphs(), font, t->size, c.piece), expected, 0.01f);
    EXPECT_GE(t->max.x - t->min.x, expected - 0.01f);
    EXPECT_NE(expected, replacement);
    EXPECT_GT(g.advance, 0);
  }
}

}  // namespace
}  // namespace tl::test
