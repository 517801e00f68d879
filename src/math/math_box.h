#pragma once
// A typeset formula as plain data any surface can draw (the preview's draw
// lists, a PDF page): glyphs of the mathematics font placed on their
// baselines, and filled rectangles (fraction bars, root vinculums). All in
// points, x to the right from the box's left end, y down from its baseline.
#include <cstdint>
#include <vector>

namespace tl::math {

struct BoxGlyph {
  std::uint32_t glyph = 0;  // a glyph of the font the formula was set in (MathFont::path)
  float x = 0, y = 0;       // its origin on its baseline
  float size = 0;           // the font's em, in points
};

struct BoxRule {
  float x = 0, y = 0;  // the top left corner
  float width = 0, height = 0;
};

struct MathBox {
  float width = 0;
  float ascent = 0, descent = 0;  // above and below the baseline, both positive
  std::vector<BoxGlyph> glyphs;
  std::vector<BoxRule> rules;
};

}  // namespace tl::math
