#pragma once
// The colours an exported page is dressed in: the editor's current look,
// carried as plain values so that building a page needs no drawing code.
#include <cstdint>

namespace tl {

struct PageColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const PageColour&) const = default;
};

struct PageLook {
  bool dark = false;
  PageColour background;
  PageColour text;
  PageColour weak_text;  // struck text, quotes
  PageColour accent;     // the two top heading levels, quote bars
  PageColour link;
  PageColour code_background;
  PageColour border;
  PageColour row_stripe;
};

}  // namespace tl
