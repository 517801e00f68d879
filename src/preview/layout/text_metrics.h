#pragma once
// Text measured and drawn the way ImGui draws it: the sum of glyph advances
// scaled to the wanted size. Line feeds count as a space and carriage returns
// as nothing, so text that still holds them never starts a new line.
#include <cstdint>
#include <string_view>

#include "imgui.h"

namespace tl::preview {

float text_width(const ImFont* font, float size, std::string_view text);

// Height of the font's ascent at `size`: from the top of a drawn text to its
// baseline.
float ascent(const ImFont* font, float size);

// Draws `text` with its top left corner at `pos`.
void draw_text(ImDrawList* list, const ImFont* font, float size, ImVec2 pos, ImU32 colour, std::string_view text);

// Changes whenever the atlas is rebaked with other sizes or characters, which
// changes what text measures; measured layouts are kept only while it holds.
std::uint64_t atlas_key(const ImFontAtlas* atlas);

}  // namespace tl::preview
