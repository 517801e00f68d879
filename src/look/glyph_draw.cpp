/*
 * Draws a line of text as runs handed to ImGui, broken wherever a character must come from the
 * glyph table instead. A pen offset from the line's left edge grows by each character's advance,
 * so runs and table glyphs join up. The table works at the font's baked pixel size; its measures
 * are scaled here to the size drawn.
 */
#include "look/glyph_draw.h"

#include <cmath>

#include "document/utf8.h"
#include "imgui_internal.h"
#include "look/glyph_text.h"

namespace tl {
namespace {

int pixel_size_of(const ImFont* font) { return static_cast<int>(std::lround(font->FontSize)); }

}  // namespace

char32_t decode_as_drawn(std::string_view text, std::size_t& i) {
  const char* s = text.data() + i;
  unsigned int c = static_cast<unsigned char>(*s);
  if (c < 0x80) {
    ++i;
    return c;
  }
  std::size_t at = i;
  i += static_cast<std::size_t>(ImTextCharFromUtf8(&c, s, text.data() + text.size()));
  // ImGui's decoder has already moved `i`, so the full value is read from the saved start. A zero
  // is passed on because the drawing loop stops on it.
  if (c != 0 && static_cast<unsigned char>(*s) >= 0xF0) return utf8::decode(text, at);
  return c;
}

float apart_advance(GlyphTable& glyphs, const ImFont* font, float size, char32_t cp) {
  if (takes_no_room(cp) || !font || font->FontSize <= 0) return 0;
  // With a font baked at 14 and drawn at 13.5, an advance of 8 becomes about 7.7.
  return glyphs.glyph(pixel_size_of(font), cp).advance * (size / font->FontSize);
}

void draw_apart(ImDrawList* list, GlyphTable& glyphs, const ImFont* font, float size, ImVec2 pos, ImU32 colour,
                char32_t cp) {
  if (takes_no_room(cp) || !font || font->FontSize <= 0) return;
  const ExtraGlyph& g = glyphs.glyph(pixel_size_of(font), cp);
  const float scale = size / font->FontSize;
  // ImGui puts the baseline a rounded ascent below the line's top.
  const float baseline = pos.y + std::round(font->Ascent) * scale;
  if (g.box) {
    // Outlined, from about the height of a capital letter down to the baseline.
    const float w = g.advance * scale;
    const float top = baseline - font->Ascent * 0.75f * scale;
    // The one-pixel inset on each side leaves nothing worth outlining below a width of 3.
    if (w >= 3) list->AddRect(ImVec2(pos.x + 1, top), ImVec2(pos.x + w - 1, baseline), colour, 0, 0, 1.0f);
    return;
  }
  if (!g.in_atlas) return;
  // PrimRectUV does not make room itself, so one quad's 6 indices and 4 vertices are reserved
  // first.
  list->PrimReserve(6, 4);
  list->PrimRectUV(ImVec2(pos.x + g.x0 * scale, baseline + g.y0 * scale),
                   ImVec2(pos.x + g.x1 * scale, baseline + g.y1 * scale), ImVec2(g.u0, g.v0), ImVec2(g.u1, g.v1),
                   colour);
}

float draw_text_with_glyphs(ImDrawList* list, GlyphTable& glyphs, const ImFont* font, float size, ImVec2 pos,
                            ImU32 colour, std::string_view text) {
  if (!font || font->FontSize <= 0) return 0;
  const float scale = size / font->FontSize;
  float x = 0, seg_x = 0;
  std::size_t seg = 0;
  auto flush = [&](std::size_t stop) {
    if (stop > seg)
      list->AddText(font, size, ImVec2(pos.x + seg_x, pos.y), colour, text.data() + seg, text.data() + stop);
  };
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t at = i;
    const char32_t cp = decode_as_drawn(text, i);
    if (cp == 0) break;
    if (drawn_apart(cp)) {
      flush(at);
      draw_apart(list, glyphs, font, size, ImVec2(pos.x + x, pos.y), colour, cp);
      x += apart_advance(glyphs, font, size, cp);
      seg = i;
      seg_x = x;
      continue;
    }
    // ImGui skips carriage returns when drawing, so they add no width.
    if (cp != '\r') x += font->GetCharAdvance(static_cast<ImWchar>(cp)) * scale;
  }
  flush(text.size());
  return x;
}

}  // namespace tl
