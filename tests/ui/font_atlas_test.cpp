// The font atlas stays within what ImGui's builder and the graphics driver
// take, whatever characters, faces and sizes a document asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "imgui.h"
#include "look/font_set.h"
#include "support/imgui_context.h"

namespace tl::test {
namespace {

struct AtlasCase {
  const char* name;
  char32_t first;
  char32_t last;
};

TEST(FontAtlas, ManyCharactersInEveryFaceAndSizeStayWithinTheTexture) {
  // Symbols that fill their square (arrows, box drawing, braille…), in every
  // face at every size the preview and the window draw.
  const AtlasCase cases[] = {
      {"symbols", 0x2190, 0x2BFF},
  };
  for (const AtlasCase& c : cases) {
    SCOPED_TRACE(c.name);
    ImGuiTestContext ctx;
    for (Face face : {Face::Regular, Face::Bold, Face::Italic, Face::BoldItalic, Face::Mono, Face::MonoBold})
      for (float size : {10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f, 16.0f, 17.0f, 19.0f, 21.0f, 25.0f, 30.0f})
        ctx.fonts().font(face, size);
    for (char32_t cp = c.first; cp <= c.last; ++cp) ctx.fonts().require(cp);
    ctx.begin_frame(1);  // bakes everything asked for
    ctx.end_frame();
    EXPECT_GT(ctx.io().Fonts->Fonts.Size, 60);
    EXPECT_LE(ctx.io().Fonts->TexHeight, 16384);
  }
}

// Large text at a high scale (300 % zoom on a 200 % screen and more): more
// sizes than one atlas holds are asked for at once. ImGui's packer asserts
// (ending the process) when its rectangles overflow; the sizes without room
// are drawn from the nearest baked one instead, and stay refused until
// something new is asked for, so the window does not bake again and again.
TEST(FontAtlas, MoreLargeSizesThanTheAtlasHoldsAreRefusedNotOverflowed) {
  for (float scale : {2.0f, 4.0f}) {
    SCOPED_TRACE(scale);
    ImGuiTestContext ctx;
    ctx.fonts().set_pixels_per_point(PixelsPerPoint{scale});
    for (int round = 0; round < 2; ++round) {
      for (Face face : {Face::Regular, Face::Bold, Face::Italic, Face::BoldItalic, Face::Mono, Face::MonoBold})
        for (float size = 20; size <= 90; size += 5) ctx.fonts().font(face, size);
      ctx.begin_frame(1.0 + round);  // bakes what was asked for
      ctx.end_frame();
    }
    EXPECT_LE(ctx.io().Fonts->TexHeight, 16384);
    EXPECT_LE(ctx.io().Fonts->TexWidth, 4096);
    // Every size asked for still gets a font, baked or the nearest.
    EXPECT_NE(ctx.fonts().font(Face::Bold, 90), nullptr);
    EXPECT_FALSE(ctx.fonts().needs_rebuild()) << "refused sizes asked for again start no new bake";
  }
}

TEST(FontAtlas, ABackgroundBakeLeavesTheAtlasInUseUntilItIsAdopted) {
  ImGuiTestContext ctx;
  ImFontAtlas* atlas = ctx.io().Fonts;
  ImFont* before = ctx.fonts().font(Face::Regular, kBodySize);
  const int fonts_before = atlas->Fonts.Size;
  ctx.fonts().font(Face::Bold, 30.0f);  // not baked yet
  ctx.fonts().set_pixels_per_point(PixelsPerPoint{2.0f});
  std::atomic<bool> done{false};
  ctx.fonts().start_background_rebuild([&] { done = true; });
  EXPECT_TRUE(ctx.fonts().needs_rebuild());
  // Meanwhile the window draws with what it has.
  EXPECT_EQ(atlas->Fonts.Size, fonts_before);
  EXPECT_EQ(ctx.fonts().font(Face::Regular, kBodySize), before);
  while (!done) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(ctx.fonts().adopt_background_rebuild());
  EXPECT_FALSE(ctx.fonts().needs_rebuild());
  // The same atlas object holds the new fonts, at twice the pixels.
  EXPECT_EQ(ctx.io().Fonts, atlas);
  EXPECT_NEAR(ctx.fonts().font(Face::Bold, 30.0f)->FontSize, 60.0f, 0.5f);
  EXPECT_NEAR(ctx.fonts().font(Face::Regular, kBodySize)->FontSize, 30.0f, 0.5f);
  for (ImFont* f : atlas->Fonts) EXPECT_EQ(f->ContainerAtlas, atlas);
}

TEST(FontAtlas, SizesNoLongerDrawnAreLeftOutOfTheNextBake) {
  ImGuiTestContext ctx;
  for (float size : {20.0f, 22.0f, 24.0f, 26.0f}) {  // zooming through sizes
    ctx.fonts().font(Face::Mono, size);
    ctx.begin_frame(size);
    ctx.end_frame();
  }
  ctx.fonts().font(Face::Mono, 26.0f);
  ctx.fonts().require(U'ŵ');
  ctx.begin_frame(30);
  ctx.end_frame();
  for (ImFont* f : ctx.io().Fonts->Fonts) EXPECT_NE(static_cast<int>(f->FontSize), 20) << "an earlier zoom's size";
}

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

// What one start atlas draws with: its texture, and each font's glyphs,
// metrics and the width it gives a line of Portuguese.
struct AtlasLook {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;
  std::vector<std::vector<float>> fonts;
  std::optional<FontSet::WaveTile> wave;
};

std::vector<float> font_figures(const ImFont& f) {
  std::vector<float> out = {f.FontSize, f.Ascent, f.Descent, f.Scale, static_cast<float>(f.FallbackChar),
                            static_cast<float>(f.EllipsisChar), f.FallbackAdvanceX,
                            static_cast<float>(f.IndexAdvanceX.Size)};
  for (const ImFontGlyph& g : f.Glyphs)
    out.insert(out.end(), {static_cast<float>(g.Codepoint), static_cast<float>(g.Visible), g.AdvanceX, g.X0, g.Y0,
                           g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1});
  const char* line = "Olá, coração… — “ação” ✓";
  out.push_back(f.CalcTextSizeA(f.FontSize, 1e9f, 0, line).x);
  return out;
}

// Builds the start atlas in a context of its own, from `cache` when given.
AtlasLook start_atlas(StartAtlasCache* cache) {
  ImGuiContext* context = ImGui::CreateContext();
  AtlasLook look;
  {
    FontSet fonts;
    fonts.build(ImGui::GetIO().Fonts, cache);
    const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    look.width = atlas.TexWidth;
    look.height = atlas.TexHeight;
    look.pixels.assign(atlas.TexPixelsAlpha8,
                       atlas.TexPixelsAlpha8 + static_cast<std::size_t>(atlas.TexWidth) * atlas.TexHeight);
    for (const ImFont* f : atlas.Fonts) look.fonts.push_back(font_figures(*f));
    std::vector<float> uvs = {atlas.TexUvWhitePixel.x, atlas.TexUvWhitePixel.y, atlas.TexUvScale.x, atlas.TexUvScale.y};
    for (const ImVec4& uv : atlas.TexUvLines) uvs.insert(uvs.end(), {uv.x, uv.y, uv.z, uv.w});
    look.fonts.push_back(std::move(uvs));
    look.wave = fonts.wave();
  }
  ImGui::DestroyContext(context);
  return look;
}

void expect_same(const AtlasLook& a, const AtlasLook& b) {
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_TRUE(a.pixels == b.pixels);
  EXPECT_EQ(a.fonts, b.fonts);
  ASSERT_EQ(a.wave.has_value(), b.wave.has_value());
  if (a.wave) EXPECT_EQ(std::tie(a.wave->u0, a.wave->v0, a.wave->u1, a.wave->v1),
                        std::tie(b.wave->u0, b.wave->v0, b.wave->u1, b.wave->v1));
}

// The start atlas read back from its cache draws exactly as the one baked;
// a cache that is damaged, or made for other fonts, is baked again and
// written anew.
TEST(FontAtlas, TheStartAtlasFromItsCacheIsTheOneBaked) {
  int stores = 0;
  std::string stored;
  StartAtlasCache fresh{std::nullopt, [&](std::string bytes) { ++stores, stored = std::move(bytes); }};
  const AtlasLook baked = start_atlas(&fresh);
  ASSERT_EQ(stores, 1);
  ASSERT_FALSE(stored.empty());
  EXPECT_FALSE(baked.fonts.empty());

  struct Row {
    const char* name;
    std::string bytes;
    int stores;  // 0: taken from the cache; 1: baked and written again
  };
  std::string flipped = stored;
  flipped[flipped.size() / 2] ^= 0x10;
  std::string other_recipe = stored;
  other_recipe[20] ^= 0x01;
  const Row rows[] = {
      {"intact", stored, 0},
      {"a byte flipped", flipped, 1},
      {"cut short", stored.substr(0, stored.size() / 3), 1},
      {"a byte of the recipe flipped", other_recipe, 1},
      {"not a cache at all", std::string(4096, 'x'), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    int again = 0;
    std::string rewritten;
    StartAtlasCache cache{row.bytes, [&](std::string bytes) { ++again, rewritten = std::move(bytes); }};
    expect_same(start_atlas(&cache), baked);
    EXPECT_EQ(again, row.stores);
    if (row.stores) EXPECT_EQ(rewritten, stored);
  }
}

}  // namespace
}  // namespace tl::test
