/*
 * Measures and draws text as a single line through ImGui, taking characters that the fonts cannot
 * hold from the glyph table. text_width() and draw_text() have to treat line feeds, carriage
 * returns and those characters alike, because draw_text() moves its pen by text_width().
 */
#include "preview/layout/text_metrics.h"

#include "imgui_internal.h"
#include "look/glyph_draw.h"
#include "look/glyph_text.h"

namespace tl::preview {

float text_width(GlyphTable& glyphs, const ImFont* font, float size, std::string_view text) {
  if (!font || font->FontSize <= 0) return 0;
  float advance = 0, apart = 0;
  for (std::size_t i = 0; i < text.size();) {
    char32_t c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
    } else {
      // Also moves i past the character; a result of 0 ends the measuring, so the rest adds no
      // width.
      c = decode_as_drawn(text, i);
      if (c == 0) break;
      if (drawn_apart(c)) {
        // Measured at `size` already, so it stays out of the sum that is scaled at the end.
        apart += apart_advance(glyphs, font, size, c);
        continue;
      }
    }
    if (c == '\r') continue;
    if (c == '\n') c = ' ';
    advance += font->GetCharAdvance(static_cast<ImWchar>(c));
  }
  // Font advances are in the baked size: a sum of 100 at FontSize 20 gives 50 at size 10.
  return advance * (size / font->FontSize) + apart;
}

float ascent(const ImFont* font, float size) {
  if (!font || font->FontSize <= 0) return size * 0.8f;
  return font->Ascent * (size / font->FontSize);
}

namespace {

// ImGui reserves four vertices per byte of a text before clipping it, and
// glyphs that take no room (combining marks) all land in sight: a text of
// more than 16,383 of them would pass the 65,535 vertices one draw command
// can index with 16-bit indices. Longer texts go out in pieces.
constexpr std::size_t kMaxBytesPerCall = 4096;

// Steps back over UTF-8 continuation bytes so that no character is split: from 0, if byte 4096 is
// the second of its character, the piece ends at 4095. A run of nothing but continuation bytes is
// cut at full length, so the caller's loop still moves on.
std::size_t piece_end(std::string_view text, std::size_t begin, std::size_t end) {
  if (end - begin <= kMaxBytesPerCall) return end;
  std::size_t cut = begin + kMaxBytesPerCall;
  while (cut > begin && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut > begin ? cut : begin + kMaxBytesPerCall;
}

}  // namespace

void draw_text(ImDrawList* list, GlyphTable& glyphs, const ImFont* font, float size, ImVec2 pos, ImU32 colour,
               std::string_view text) {
  if (!font) return;
  float x = pos.x;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] != '\n' && text[j] != '\r') ++j;
    for (std::size_t b = i; b < j;) {
      std::size_t e = piece_end(text, b, j);
      const std::string_view piece = text.substr(b, e - b);
      if (has_chars_drawn_apart(piece)) {
        x += draw_text_with_glyphs(list, glyphs, font, size, ImVec2(x, pos.y), colour, piece);
      } else {
        list->AddText(font, size, ImVec2(x, pos.y), colour, piece.data(), piece.data() + piece.size());
        // Nothing follows the last piece, so its width is not worked out.
        if (e < text.size()) x += text_width(glyphs, font, size, piece);
      }
      b = e;
    }
    if (j < text.size()) {
      if (text[j] == '\n') x += text_width(glyphs, font, size, " ");
      ++j;
    }
    i = j;
  }
}

// Order matters in the mix, so two fonts that swap sizes change the key. Sizes count in 64ths:
// 13.5 enters as 864.
std::uint64_t atlas_key(const ImFontAtlas* atlas) {
  if (!atlas) return 0;
  std::uint64_t key = static_cast<std::uint64_t>(atlas->Fonts.Size);
  for (const ImFont* f : atlas->Fonts) {
    key = key * 1000003u + static_cast<std::uint64_t>(f->Glyphs.Size);
    key = key * 1000003u + static_cast<std::uint64_t>(f->FontSize * 64);
  }
  return key;
}

}  // namespace tl::preview
