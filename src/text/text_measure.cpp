#include "text/text_measure.h"

#include <cstring>

#include "text/char_steps.h"

namespace tl::editor {

TextMeasure fixed_pitch_measure(float advance, int tab_columns) {
  TextMeasure m;
  m.ascii.fill(advance);
  m.ascii['\r'] = 0;
  m.ascii['\n'] = 0;
  m.other = [advance](char32_t) { return advance; };
  m.tab_stop = advance * static_cast<float>(tab_columns);
  m.widest_printable = advance;
  m.uniform_ascii = advance;
  m.widest_two_byte = advance;
  m.widest_any = advance;
  return m;
}

float measure_width(std::string_view text, const TextMeasure& m) {
  float x = 0;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80 && b != '\t') {
      x += m.ascii[b];
      ++i;
      continue;
    }
    char32_t cp = char_at(text, i);
    x += m.advance(cp, x);
    i = b < 0x80 ? i + 1 : next_char(text, i);
  }
  return x;
}

bool is_printable_ascii(std::string_view text) {
  // Eight bytes at a time: this runs over every line of the document when the
  // pane's width changes.
  const char* p = text.data();
  std::size_t n = text.size(), i = 0;
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    // A lane is bad when its high bit is set, when it is below 0x20, or when
    // it is 0x7F (adding 1 sets its high bit).
    std::uint64_t below = (w - ones * 0x20) & ~w;
    std::uint64_t del = (w & ~high) + ones;
    if ((w | below | del) & high) {
      for (std::size_t k = 0; k < 8; ++k) {
        unsigned char b = static_cast<unsigned char>(p[i + k]);
        if (b < 0x20 || b >= 0x7F) return false;
      }
    }
  }
  for (; i < n; ++i) {
    unsigned char b = static_cast<unsigned char>(p[i]);
    if (b < 0x20 || b >= 0x7F) return false;
  }
  return true;
}

bool is_narrow_text(std::string_view text) {
  const char* p = text.data();
  std::size_t n = text.size(), i = 0;
  constexpr std::uint64_t ones = 0x0101010101010101ull, high = 0x8080808080808080ull;
  auto bad = [](unsigned char b) { return b < 0x20 || b == 0x7F || b >= 0xE0; };
  for (; i + 8 <= n; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    std::uint64_t below = (w - ones * 0x20) & ~w;         // some lane below 0x20 (a filter)
    std::uint64_t del = (w & ~high) + ones;                // low seven bits all set: 0x7F, 0xFF
    std::uint64_t three = w & (w << 1) & (w << 2);         // top three bits set: 0xE0 and above
    if ((below | del | three) & high) {
      for (std::size_t k = 0; k < 8; ++k)
        if (bad(static_cast<unsigned char>(p[i + k]))) return false;
    }
  }
  for (; i < n; ++i)
    if (bad(static_cast<unsigned char>(p[i]))) return false;
  return true;
}

}  // namespace tl::editor
