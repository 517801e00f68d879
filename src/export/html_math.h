#pragma once
// md4c-html writes a formula as its TeX source in <x-equation>, which no
// browser draws. This pass turns each into MathML (math/mathml.h).
#include <string>
#include <string_view>

namespace tl {

std::string with_mathml(std::string_view html);

}  // namespace tl
