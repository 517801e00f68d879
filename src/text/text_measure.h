#pragma once
// How wide characters are, as the editor lays text out. The widths come from
// the font the widget draws with, but everything that measures only sees this
// record, so wrapping and hit testing are tested with made-up widths.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace tl::editor {

struct TextMeasure {
  std::array<float, 128> ascii{};           // advance of each ASCII character
  std::function<float(char32_t)> other;     // advance of every other character
  float tab_stop = 0;                       // distance between tab stops
  float widest_printable = 0;               // widest of U+0020..U+007E
  float uniform_ascii = 0;                  // the advance of every U+0021..U+007E when all are equal, else 0
  float widest_two_byte = 0;                // widest of U+0080..U+07FF (Latin accents…)
  float widest_any = 0;                     // no character but the tab is wider
  std::uintptr_t font_key = 0;              // which font the widths came from

  // Advance of `cp` drawn at `x` (tabs advance to the next stop after x).
  float advance(char32_t cp, float x) const {
    if (cp == '\t') {
      if (tab_stop <= 0) return ascii[' '];
      float next = (static_cast<float>(static_cast<long long>(x / tab_stop)) + 1.0f) * tab_stop;
      return next - x;
    }
    if (cp < 128) return ascii[cp];
    return other ? other(cp) : widest_printable;
  }

  // Same widths (the `other` callback is identified by font_key).
  bool same_as(const TextMeasure& o) const {
    return ascii == o.ascii && tab_stop == o.tab_stop && widest_two_byte == o.widest_two_byte &&
           widest_any == o.widest_any && font_key == o.font_key;
  }
};

// Widths with every character `advance` wide and tabs every `tab_columns`
// characters: a fixed-pitch stand-in for tests and for the fallback.
TextMeasure fixed_pitch_measure(float advance, int tab_columns = 4);

// Width of `text` drawn from x = 0 (tab stops count from its start).
float measure_width(std::string_view text, const TextMeasure& m);

// True when every byte is printable ASCII (U+0020..U+007E): such a text is
// as wide as its length times one advance in a fixed-pitch font, at most.
bool is_printable_ascii(std::string_view text);

// True when the text holds only printable ASCII and two-byte characters
// (U+0080..U+07FF): no tabs, no control characters, nothing of three or four
// bytes. Such a text is at most its length times
// max(widest_printable, widest_two_byte / 2) wide.
bool is_narrow_text(std::string_view text);

}  // namespace tl::editor
