#pragma once
// Text measured and drawn the way ImGui draws it: the sum of glyph advances
// scaled to the wanted size. Line feeds count as a space and carriage returns
// as nothing, so text that still holds them never starts a new line.
// Characters beyond the fonts' 16-bit range come from the glyph table.
#include <cstdint>
#include <string_view>

#include "imgui.h"
#include "look/glyph_table.h"

namespace tl::preview {

float text_width(GlyphTable& glyphs, const ImFont* font, float size, std::string_view text);

// Height of the font's ascent at `size`: from the top of a drawn text to its
// baseline.
float ascent(const ImFont* font, float size);

// Draws `text` with its top left corner at `pos`.
void draw_text(ImDrawList* list, GlyphTable& glyphs, const ImFont* font, float size, ImVec2 pos, ImU32 colour, std::string_view text);

// Changes whenever the atlas is rebaked with other sizes or characters, which
// changes what text measures; measured layouts are kept only while it holds.
std::uint64_t atlas_key(const ImFontAtlas* atlas);

}  // namespace tl::preview
