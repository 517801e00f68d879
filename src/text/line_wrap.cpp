#include "text/line_wrap.h"

#include <algorithm>

#include "text/char_steps.h"

namespace tl::editor {

std::size_t wrap_line(std::string_view line, const TextMeasure& m, float width,
                      std::vector<std::uint32_t>* row_starts) {
  if (row_starts) row_starts->clear();
  if (width <= 0) return 1;
  // Most lines of a document are short: no measuring needed when even the
  // widest glyph for every byte would fit (a character has at least one byte).
  const float bytes = static_cast<float>(line.size());
  const float narrow = std::max(m.widest_printable, m.widest_two_byte / 2);
  if (bytes * narrow <= width && is_narrow_text(line)) return 1;
  if (m.widest_any > 0 && bytes * m.widest_any <= width && line.find('\t') == std::string_view::npos) return 1;

  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t rows = 1;
  std::size_t row_start = 0;
  std::size_t word_start = none;  // where the current word began after a space (a break opportunity)
  float x_at_word = 0;
  float x = 0;
  bool after_space = false;
  std::size_t one_by_one_until = 0;  // a word that did not fit whole goes character by character
  auto word_byte = [](unsigned char b) { return b > 0x20 && b < 0x7F; };
  for (std::size_t i = 0; i < line.size();) {
    const std::size_t at = i;
    const unsigned char b = static_cast<unsigned char>(line[i]);
    if (m.uniform_ascii > 0 && i >= one_by_one_until && word_byte(b)) {
      // A run of ASCII word characters in a fixed-pitch font: place it whole
      // when it fits, as most words do.
      std::size_t j = i + 1;
      while (j < line.size() && word_byte(static_cast<unsigned char>(line[j]))) ++j;
      const float run = m.uniform_ascii * static_cast<float>(j - i);
      if (x + run <= width) {
        if (after_space) {
          word_start = i;
          x_at_word = x;
        }
        after_space = false;
        x += run;
        i = j;
        continue;
      }
      one_by_one_until = j;
    }
    char32_t cp;
    if (b < 0x80) {
      cp = b;
      ++i;
    } else {
      cp = char_at(line, i);
      i = next_char(line, i);
    }
    // A carriage return takes no room and hangs like a space.
    const bool space = cp == ' ' || cp == '\t' || cp == '\r';
    if (!space && after_space) {
      word_start = at;
      x_at_word = x;
    }
    after_space = space;
    float adv = m.advance(cp, x);
    if (!space) {
      while (x + adv > width && at > row_start) {
        if (word_start != none && word_start > row_start) {
          // Carry the word to a new row. It holds no tabs, so its width does
          // not depend on where it starts.
          row_start = word_start;
          x -= x_at_word;
        } else {
          row_start = at;  // a word longer than the row: cut it here
          x = 0;
        }
        word_start = none;
        ++rows;
        if (row_starts) row_starts->push_back(static_cast<std::uint32_t>(row_start));
      }
    }
    x += adv;
  }
  return rows;
}

}  // namespace tl::editor
