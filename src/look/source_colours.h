#pragma once
// The colours the editor pane draws Markdown source in: the look's roles
// (text, weak_text, accent, link_color), each stepped away from the pane's
// backgrounds (editor_background, code_background) just far enough to be read
// there: 4.5:1 for text, 3:1 for marks, by WCAG's contrast ratio. Roles that
// already reach it are drawn as they are. Pure.
#include "imgui.h"
#include "look/palette.h"

namespace tl {

struct SourceColours {
  ImU32 text;
  ImU32 weak;
  ImU32 accent;
  ImU32 link;
  ImU32 code_background;
};

inline constexpr double kTextContrast = 4.5;
inline constexpr double kMarkContrast = 3.0;

SourceColours source_colours(const Palette& palette);

// WCAG's contrast ratio of `colour` drawn over the opaque `background`
// (a translucent colour is blended over it first): 1 to 21.
double contrast_ratio(ImU32 colour, ImU32 background);

// `colour` over `background`, opaque, moved toward white on a dark
// background or black on a light one until its contrast on both
// backgrounds reaches `ratio` (or it cannot move further).
ImU32 with_contrast(ImU32 colour, ImU32 background, ImU32 other_background, double ratio);

}  // namespace tl
