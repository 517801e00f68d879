// Characters beyond U+FFFF (emoji, mathematical letters) are drawn from the
// glyph table with their real width, and the editor steps, selects and hits
// them as one character of that width.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "document/utf8.h"
#include "editor/editor_host.h"
#include "look/glyph_draw.h"
#include "look/glyph_text.h"

namespace tl::test {
namespace {

std::string between(std::string_view before, char32_t cp, std::string_view after) {
  std::string s(before);
  s += utf8::encode(cp);
  s += after;
  return s;
}

ImFont* mono(EditorHost& h) { return h.ctx.fonts().font(Face::Mono, kMonoSize); }
int mono_pixels(EditorHost& h) { return static_cast<int>(std::lround(mono(h)->FontSize)); }
const ExtraGlyph& glyph_of(EditorHost& h, char32_t cp) { return h.ctx.fonts().glyphs().glyph(mono_pixels(h), cp); }
float advance_of(EditorHost& h, char32_t cp) { return apart_advance(h.ctx.fonts().glyphs(), mono(h), kMonoSize, cp); }
float font_advance(EditorHost& h, char32_t cp) {
  return mono(h)->GetCharAdvance(static_cast<ImWchar>(cp)) * (kMonoSize / mono(h)->FontSize);
}

// True when the last frame drew a quad from the atlas rectangle of `g`.
bool drew_quad_of(const ImDrawData* data, const ExtraGlyph& g) {
  bool top_left = false, bottom_right = false;
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) {
      top_left |= v.uv.x == g.u0 && v.uv.y == g.v0;
      bottom_right |= v.uv.x == g.u1 && v.uv.y == g.v1;
    }
  return top_left && bottom_right;
}

// How much ink the atlas holds in the rectangle of `g`.
int ink_in_atlas(const ImFontAtlas* atlas, const ExtraGlyph& g) {
  if (!atlas->TexPixelsAlpha8) return -1;
  int ink = 0;
  const int x0 = static_cast<int>(std::lround(g.u0 * atlas->TexWidth)), x1 = static_cast<int>(std::lround(g.u1 * atlas->TexWidth));
  const int y0 = static_cast<int>(std::lround(g.v0 * atlas->TexHeight)), y1 = static_cast<int>(std::lround(g.v1 * atlas->TexHeight));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) ink += atlas->TexPixelsAlpha8[y * atlas->TexWidth + x] > 0;
  return ink;
}

struct GlyphCase {
  const char* name;
  char32_t cp;
};

class ExtraGlyphs : public EditorTest {};

TEST_F(ExtraGlyphs, CharactersBeyondTheFontsAreDrawnWithRealGlyphsOfTheirWidth) {
  const GlyphCase cases[] = {
      {"emoji U+1F600", 0x1F600},
      {"mathematical bold A U+1D400", 0x1D400},
      {"musical symbol G clef U+1D11E", 0x1D11E},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_text(between("a", c.cp, "b"));
    frame();  // the glyph reaches the atlas between the frames
    frame();
    const ExtraGlyph& g = glyph_of(*this, c.cp);
    EXPECT_FALSE(g.box);
    ASSERT_TRUE(g.in_atlas);
    EXPECT_GT(ink_in_atlas(ctx.io().Fonts, g), 0);
    EXPECT_TRUE(drew_quad_of(draw_data(), g));
    // One character, as wide as its glyph's advance, which is not the width
    // of the replacement character it was drawn as before.
    const float width = point_of(2).x - point_of(1).x;
    EXPECT_FLOAT_EQ(width, advance_of(*this, c.cp));
    EXPECT_GT(width, 0.4f * kMonoSize);
    EXPECT_LE(width, 2.0f * mono(*this)->FontSize);
    EXPECT_FLOAT_EQ(point_of(3).x - point_of(2).x, font_advance(*this, 'b'));
  }
}

TEST_F(ExtraGlyphs, AMathematicalLetterStandsAsTallAsTheFontsOwn) {
  set_text("\U0001D400A");
  frame();
  const ExtraGlyph& g = glyph_of(*this, 0x1D400);
  const ImFontGlyph* a = mono(*this)->FindGlyph('A');
  ASSERT_NE(a, nullptr);
  const float own = a->Y1 - a->Y0, ours = g.y1 - g.y0;
  EXPECT_NEAR(ours, own, own * 0.2f);
}

TEST_F(ExtraGlyphs, ACombiningSequenceIsItsBaseGlyphAndTheMarkAfterIt) {
  // No shaping: the base comes from the table, the mark from the font.
  set_text("\U0001D400\u0301x");
  frame();
  frame();
  const ExtraGlyph& g = glyph_of(*this, 0x1D400);
  EXPECT_TRUE(g.in_atlas);
  EXPECT_TRUE(drew_quad_of(draw_data(), g));
  EXPECT_FLOAT_EQ(point_of(1).x - point_of(0).x, advance_of(*this, 0x1D400));
  EXPECT_FLOAT_EQ(point_of(2).x - point_of(1).x, font_advance(*this, 0x0301));
}

TEST_F(ExtraGlyphs, JoinersAndTheEmojiSelectorTakeNoRoom) {
  const GlyphCase cases[] = {
      {"variation selector 16", 0xFE0F},
      {"zero width joiner", 0x200D},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.name);
    set_text(between("\U0001F600", c.cp, "\U0001F600x"));
    frame();
    EXPECT_EQ(point_of(2).x, point_of(1).x);
    EXPECT_FLOAT_EQ(point_of(3).x - point_of(2).x, advance_of(*this, 0x1F600));
  }
}

int vertices(const ImDrawData* data) {
  int n = 0;
  for (int l = 0; l < data->CmdListsCount; ++l) n += data->CmdLists[l]->VtxBuffer.Size;
  return n;
}

TEST_F(ExtraGlyphs, ACharacterNoFaceHasIsABoxOfItsOwnWidth) {
  set_text("a b");
  const int without_box = vertices(draw_data());
  set_text("a\U000E0080b");  // unassigned
  frame();
  EXPECT_GT(vertices(draw_data()), without_box);  // its outline is drawn
  const ExtraGlyph& g = glyph_of(*this, 0xE0080);
  EXPECT_TRUE(g.box);
  EXPECT_FALSE(g.in_atlas);
  const float width = point_of(2).x - point_of(1).x;
  EXPECT_GT(width, 0.4f * kMonoSize);
  EXPECT_FLOAT_EQ(width, advance_of(*this, 0xE0080));
}

TEST_F(ExtraGlyphs, TheCaretStepsOverAndClicksLandBesideTheWholeCharacter) {
  set_text("\U0001F600\U0001D400z");
  select(0, 0);
  play({key(Key::Right)});
  EXPECT_EQ(range(), Range(1, 1));
  play({shift(Key::Right)});
  EXPECT_EQ(range(), Range(1, 2));
  EXPECT_EQ(text(), "\U0001F600\U0001D400z");
  // A click in the right half of the second character lands after it.
  const float left = point_of(1).x, right = point_of(2).x;
  click_at(ImVec2(left + (right - left) * 0.8f, point_of(1).y));
  EXPECT_EQ(range(), Range(2, 2));
}

TEST_F(ExtraGlyphs, ADocumentOfManyDistinctCharactersKeepsTheAtlasBounded) {
  // 100,000 distinct characters beyond U+FFFF, in lines of 100.
  std::string text;
  char32_t cp = 0x10000;
  for (int line = 0; line < 1000; ++line) {
    for (int i = 0; i < 100; ++i) text += utf8::encode(cp++);
    text += '\n';
  }
  set_text(text);
  for (int i = 0; i < 3; ++i) frame();
  request(text.size(), text.size());  // the end, far past the table's room
  for (int i = 0; i < 3; ++i) frame();
  const GlyphTable& table = ctx.fonts().glyphs();
  EXPECT_LE(table.glyph_count(), GlyphTable::kMaxGlyphs);
  EXPECT_LE(table.pixel_area(), GlyphTable::kMaxPixels);
  EXPECT_LE(ctx.io().Fonts->TexHeight, 16384);
  EXPECT_TRUE(glyph_of(*this, cp - 1).box);
}

struct ApartCase {
  const char* name;
  std::string text;
  bool apart;
};

TEST(CharsDrawnApart, OnlyRowsWithSuchACharacterLeaveImGuisOwnDrawing) {
  const ApartCase cases[] = {
      {"ascii", "plain text", false},
      {"accents and quotes", "ação “citação” — fim…", false},
      {"other three-byte characters", "\u2022 \u200C \uFE0E \u20AC \uFFFD", false},
      {"emoji", "ok \U0001F600", true},
      {"mathematical letter", "\U0001D400", true},
      {"variation selector 16", "\u2764\uFE0F", true},
      {"zero width joiner", "a\u200Db", true},
      {"a stray four-byte lead", "a\xF0", true},
      {"a cut joiner", "a\xE2\x80", false},
  };
  for (const ApartCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(has_chars_drawn_apart(c.text), c.apart);
  }
}

}  // namespace
}  // namespace tl::test
