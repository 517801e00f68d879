#pragma once
// Text drawn the way ImGui draws it, except for the characters drawn apart
// (glyph_text.h), which come from the glyph table as quads of the same atlas
// texture, in the text's colour. Widths here match what is drawn.
#include <string_view>

#include "imgui.h"
#include "look/glyph_table.h"

namespace tl {

// The character at `i`, stepping over it as ImGui's decoder does (so that
// invalid bytes count alike here and in ImGui's drawing), but with the full
// value of a four-byte sequence, which ImGui's decoder turns into U+FFFD.
// Returns 0 where ImGui's decoder stops.
char32_t decode_as_drawn(std::string_view text, std::size_t& i);

// The advance of `cp` (a character drawn apart) in `font` drawn at `size`.
float apart_advance(GlyphTable& glyphs, const ImFont* font, float size, char32_t cp);

// Draws `cp` (a character drawn apart) with the top left of its line at `pos`.
// A glyph still waiting for the atlas leaves its room blank for a frame.
void draw_apart(ImDrawList* list, GlyphTable& glyphs, const ImFont* font, float size, ImVec2 pos, ImU32 colour,
                char32_t cp);

// Draws one line of text (no line breaks) like ImDrawList::AddText, with the
// characters drawn apart taken from the table. Returns its width.
float draw_text_with_glyphs(ImDrawList* list, GlyphTable& glyphs, const ImFont* font, float size, ImVec2 pos,
                            ImU32 colour, std::string_view text);

}  // namespace tl
