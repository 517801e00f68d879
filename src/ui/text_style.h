#pragma once
// The window's text styles: one face and size each, the same in both looks.
#include "look/font_set.h"

namespace tl {

struct TextStyle {
  Face face;
  float size;
};

inline constexpr TextStyle kSmallText{Face::Regular, kSmallSize};
inline constexpr TextStyle kBodyText{Face::Regular, kBodySize};
inline constexpr TextStyle kButtonText{Face::Regular, kButtonSize};
inline constexpr TextStyle kHeadingText{Face::Regular, kHeadingSize};
inline constexpr TextStyle kMonoText{Face::Mono, kMonoSize};

}  // namespace tl
