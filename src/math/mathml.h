#pragma once
// A formula as MathML, which current browsers draw themselves: the same
// atoms the preview typesets, written as <mfrac>, <msup>, <mrow>... with the
// TeX source kept as an annotation. A formula that does not parse comes out
// as its source in <merror>, the message as its title.
#include <string>
#include <string_view>

namespace tl::math {

// `display`: a formula of its own ($$…$$), <math display="block">.
std::string formula_mathml(std::string_view source, bool display);

}  // namespace tl::math
