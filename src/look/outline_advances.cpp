/*
 * Replaces a font's rounded glyph advances with unhinted ones by reopening the font data in
 * memory, asking each face in merge order for the glyph, and scaling its design-unit advance to
 * pixels.
 */
#include "look/outline_advances.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <vector>

#include "imgui.h"

namespace tl {

void use_outline_advances(ImFont& font) {
  if (!font.ConfigData || font.ConfigDataCount <= 0) return;
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return;
  // The files merged into the font, in the order ImGui took their glyphs.
  struct Source {
    FT_Face face;
    float pixels;
  };
  std::vector<Source> sources;
  for (int i = 0; i < font.ConfigDataCount; ++i) {
    const ImFontConfig& cfg = font.ConfigData[i];
    FT_Face face = nullptr;
    if (!cfg.FontData || FT_New_Memory_Face(library, static_cast<const FT_Byte*>(cfg.FontData), cfg.FontDataSize,
                                            cfg.FontNo, &face) != 0)
      continue;
    sources.push_back({face, cfg.SizePixels});
  }
  for (ImFontGlyph& glyph : font.Glyphs) {
    for (const Source& s : sources) {
      const FT_UInt index = FT_Get_Char_Index(s.face, glyph.Codepoint);
      // Unscaled loading leaves the advance in font units; a face lacking the character passes it
      // to the next source.
      if (index == 0 || FT_Load_Glyph(s.face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0) continue;
      // ImGui's FreeType builder asks for sizes as ascender to descender.
      const double height = static_cast<double>(s.face->ascender) - s.face->descender;
      if (height <= 0) break;
      // With ascender 1900, descender -500 and 16 pixels, an advance of 1230 units becomes 1230 *
      // 16 / 2400 = 8.2 pixels.
      glyph.AdvanceX = static_cast<float>(s.face->glyph->advance.x * s.pixels / height);
      break;
    }
  }
  for (const Source& s : sources) FT_Done_Face(s.face);
  FT_Done_FreeType(library);
  // ImGui measures text from a separate advance table, which keeps the old widths until rebuilt.
  font.BuildLookupTable();
}

}  // namespace tl
