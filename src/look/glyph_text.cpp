#include "look/glyph_text.h"

namespace tl {

bool has_chars_drawn_apart(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char b = p[i];
    if (b < 0xE2) continue;
    if (b >= 0xF0) return true;
    // U+200D is E2 80 8D, U+FE0F is EF B8 8F.
    if (i + 2 < n && ((b == 0xE2 && p[i + 1] == 0x80 && p[i + 2] == 0x8D) ||
                      (b == 0xEF && p[i + 1] == 0xB8 && p[i + 2] == 0x8F)))
      return true;
  }
  return false;
}

}  // namespace tl
