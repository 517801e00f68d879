#pragma once
// The colours of code by role (keyword, string, comment, ...) for each look,
// chosen to sit on the look's code background: every one is at least 4.5
// times as light or as dark as it (the contrast WCAG asks of body text).
#include "contracts/code_highlighter.h"
#include "imgui.h"

namespace tl {

struct CodePalette {
  ImU32 roles[kCodeRoleCount];  // indexed by CodeRole; Plain is the look's text colour
  ImU32 colour(CodeRole role) const { return roles[static_cast<std::size_t>(role)]; }
};

const CodePalette& dark_code_palette();
const CodePalette& light_code_palette();

// Their contrast on code_background: contrast_ratio (look/source_colours.h).

}  // namespace tl
