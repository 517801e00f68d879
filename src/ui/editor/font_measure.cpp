#include "ui/editor/font_measure.h"

#include <xxhash.h>

#include <algorithm>

#include "imgui.h"
#include "look/glyph_draw.h"
#include "look/glyph_text.h"

namespace tl::editor {

namespace {

std::uintptr_t advances_key(const ImFont& font, float scale, bool apart) {
  const float head[] = {font.FontSize, scale, font.FallbackAdvanceX, apart ? 1.0f : 0.0f};
  const XXH64_hash_t seed = XXH3_64bits(head, sizeof head);
  return static_cast<std::uintptr_t>(XXH3_64bits_withSeed(
      font.IndexAdvanceX.Data, static_cast<std::size_t>(font.IndexAdvanceX.Size) * sizeof(float), seed));
}

}  // namespace

TextMeasure font_measure(ImFont* font, float size, GlyphTable* glyphs, int tab_columns) {
  if (!font || font->FontSize <= 0) return fixed_pitch_measure(size * 0.6f, tab_columns);
  const float scale = size / font->FontSize;
  TextMeasure m;
  for (int c = 0; c < 128; ++c) m.ascii[c] = font->GetCharAdvance(static_cast<ImWchar>(c)) * scale;
  m.ascii['\r'] = 0;
  m.ascii['\n'] = 0;
  m.widest_printable = *std::max_element(m.ascii.begin() + 0x20, m.ascii.begin() + 0x7F);
  m.tab_stop = m.ascii[' '] * static_cast<float>(tab_columns);
  m.uniform_ascii = std::all_of(m.ascii.begin() + 0x21, m.ascii.begin() + 0x7F, [&](float a) { return a == m.ascii[0x21]; })
                        ? m.ascii[0x21]
                        : 0.0f;
  // Every character is drawn with one of the font's glyphs or its fallback
  // glyph, so the widest of those bounds them all (the tab aside).
  float widest = font->FallbackAdvanceX;
  for (const ImFontGlyph& g : font->Glyphs)
    if (g.Codepoint != '\t') widest = std::max(widest, g.AdvanceX);
  m.widest_any = std::max(widest * scale, m.widest_printable);
  // The glyph table keeps every advance within two pixel sizes, half a size
  // for each of a four-byte character's bytes.
  if (glyphs) m.widest_any = std::max(m.widest_any, font->FontSize * 0.5f * scale);
  float two_byte = 0;
  for (int c = 0x80; c < 0x800; ++c) two_byte = std::max(two_byte, font->GetCharAdvance(static_cast<ImWchar>(c)));
  m.widest_two_byte = two_byte * scale;
  m.other = [font, size, scale, glyphs](char32_t cp) {
    if (glyphs && drawn_apart(cp)) return apart_advance(*glyphs, font, size, cp);
    const ImWchar c = cp > 0xFFFF ? static_cast<ImWchar>(0xFFFD) : static_cast<ImWchar>(cp);
    return font->GetCharAdvance(c) * scale;
  };
  // The widths themselves, not the font's address: a new atlas (new glyphs
  // or sizes baked elsewhere in the window) gives the same face new ImFont
  // objects, and rows counted with the old widths stay right.
  m.font_key = advances_key(*font, scale, glyphs != nullptr);
  return m;
}

}  // namespace tl::editor
