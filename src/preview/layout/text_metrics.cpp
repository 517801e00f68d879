#include "preview/layout/text_metrics.h"

#include "imgui_internal.h"

namespace tl::preview {

float text_width(const ImFont* font, float size, std::string_view text) {
  if (!font || font->FontSize <= 0) return 0;
  const char* s = text.data();
  const char* end = s + text.size();
  float advance = 0;
  while (s < end) {
    unsigned int c = static_cast<unsigned char>(*s);
    if (c < 0x80) {
      ++s;
    } else {
      s += ImTextCharFromUtf8(&c, s, end);
      if (c == 0) break;
    }
    if (c == '\r') continue;
    if (c == '\n') c = ' ';
    advance += font->GetCharAdvance(static_cast<ImWchar>(c));
  }
  return advance * (size / font->FontSize);
}

float ascent(const ImFont* font, float size) {
  if (!font || font->FontSize <= 0) return size * 0.8f;
  return font->Ascent * (size / font->FontSize);
}

void draw_text(ImDrawList* list, const ImFont* font, float size, ImVec2 pos, ImU32 colour, std::string_view text) {
  if (!font) return;
  float x = pos.x;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t j = i;
    while (j < text.size() && text[j] != '\n' && text[j] != '\r') ++j;
    if (j > i) {
      list->AddText(font, size, ImVec2(x, pos.y), colour, text.data() + i, text.data() + j);
      if (j < text.size()) x += text_width(font, size, text.substr(i, j - i));
    }
    if (j < text.size()) {
      if (text[j] == '\n') x += text_width(font, size, " ");
      ++j;
    }
    i = j;
  }
}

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
