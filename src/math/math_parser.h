#pragma once
// TeX's mathematics as people write it in notes, read into atoms
// (math_atoms.h). Every text gives a value: the atoms, or the first error
// with the byte it was found at and a message for the reader. The reading
// is bounded: past kMaxSource bytes, kMaxDepth nested groups or kMaxAtoms
// atoms it stops with an error, so a hostile formula costs little.
#include <cstddef>
#include <string_view>

#include "math/math_atoms.h"

namespace tl::math {

inline constexpr std::size_t kMaxSource = 65536;
inline constexpr int kMaxDepth = 48;
inline constexpr std::size_t kMaxAtoms = 5000;

ParsedMath parse_math(std::string_view source);

}  // namespace tl::math
