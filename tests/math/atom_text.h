#pragma once
// Atoms written as short text, so that a table of cases reads as
// source -> tree: "ord:𝑥" a symbol, "{…}" a group, "frac(a|b)", "(x)_(i)^(2)".
#include <string>

#include <cctype>
#include <cstdio>

#include "math/math_atoms.h"

namespace tl::math {

std::string atom_text(const List& atoms);

}  // namespace tl::math
