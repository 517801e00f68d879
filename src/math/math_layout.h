#pragma once
// Atoms set into a box by the rules TeX uses for formulas: the four styles
// (display, text, script, scriptscript) and their cramped forms, the spaces
// between classes of atoms, scripts, fractions, roots, limits, delimiters
// that grow with what they enclose, every length from the font's MATH table.
#include <string_view>

#include "math/math_atoms.h"
#include "math/math_box.h"
#include "math/math_font.h"

namespace tl::math {

enum class Style : std::uint8_t { Display, Text, Script, ScriptScript };

// `size` is the em of the text around, in points.
MathBox layout_atoms(const List& atoms, Style style, const MathFont& font, float size);

struct TypesetFormula {
  bool ok = true;
  MathError error;  // when !ok
  MathBox box;
};

// Parses and sets `source`: display style for a formula of its own, text
// style inline.
TypesetFormula typeset_formula(std::string_view source, bool display, const MathFont& font, float size);

}  // namespace tl::math
