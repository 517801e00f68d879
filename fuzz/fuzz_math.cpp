// Arbitrary bytes as a formula: the reader must give atoms or an error inside
// the text, the MathML writer must answer, and the layout must set whatever
// was read into a box of finite numbers and bounded size, in both styles.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "math/math_font.h"
#include "math/math_layout.h"
#include "math/math_parser.h"
#include "math/mathml.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

bool finite(float v) { return std::isfinite(v) && std::fabs(v) < 1e6f; }

const tl::math::MathFont* font() {
  static const std::unique_ptr<tl::math::MathFont> kFont = [] {
    const auto path = tl::math::MathFont::find_default();
    return path ? tl::math::MathFont::open(*path) : nullptr;
  }();
  return kFont.get();
}

}  // namespace

// fontconfig keeps its configuration, read once when the font is looked for,
// until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  const tl::math::ParsedMath parsed = tl::math::parse_math(source);
  if (!parsed.ok) {
    check(parsed.error.position <= size);
    check(!parsed.error.message.empty());
    check(parsed.atoms.empty());
  }
  check(!tl::math::formula_mathml(source, size % 2 == 0).empty());
  if (!parsed.ok || !font()) return 0;
  for (const tl::math::Style style : {tl::math::Style::Display, tl::math::Style::Text}) {
    const tl::math::MathBox box = tl::math::layout_atoms(parsed.atoms, style, *font(), 16);
    check(finite(box.width) && finite(box.ascent) && finite(box.descent));
    check(box.glyphs.size() + box.rules.size() <= 64 * (tl::math::kMaxAtoms + 1));
    for (const tl::math::BoxGlyph& g : box.glyphs) check(finite(g.x) && finite(g.y) && finite(g.size) && g.size > 0);
    for (const tl::math::BoxRule& r : box.rules)
      check(finite(r.x) && finite(r.y) && finite(r.width) && finite(r.height) && r.height >= 0);
  }
  return 0;
}
