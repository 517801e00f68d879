#pragma once
// The program's colour roles for one look. Colours are 8-bit RGBA; where the
// design gives four values they are premultiplied, and are stored here
// un-premultiplied as ImGui expects (see palette.cpp).
#include "imgui.h"

namespace tl {

struct Palette {
  bool dark = true;
  ImU32 accent;
  ImU32 panel_background;
  ImU32 bar_background;
  ImU32 editor_background;
  ImU32 code_background;
  ImU32 link_color;
  ImU32 pane_border;
  ImU32 text;  // the normal text colour
  ImU32 weak_text;
  ImU32 warning_color;
  ImU32 error_color;
  ImU32 row_stripe;
  ImU32 selection_fill;
  ImU32 hovered_fill;         // a control with a background of its own, under the pointer
  ImU32 pressed_fill;         // the same control while pressed or dragged
  ImU32 button_hovered_fill;  // a button under the pointer
  ImU32 button_pressed_fill;  // a button while pressed
};

const Palette& dark_palette();
const Palette& light_palette();

}  // namespace tl
