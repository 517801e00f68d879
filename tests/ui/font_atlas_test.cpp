// The font atlas stays within what ImGui's builder and the graphics driver
// take, whatever characters, faces and sizes a document asks for.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace tl::test
