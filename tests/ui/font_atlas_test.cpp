// The font atlas stays within what ImGui's builder and the graphics driver
// take, whatever characters, faces and sizes a document asks for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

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
