/*
 * Keeps the dark and light looks as two constant tables and hands out references to them, shared
 * by all callers for the life of the program. Opaque colours go through rgb and translucent ones
 * through premultiplied, so both kinds end up packed with straight alpha.
 */
#include "look/palette.h"

namespace tl {
namespace {

constexpr ImU32 rgb(int r, int g, int b) { return IM_COL32(r, g, b, 255); }

// The design's four-value colours are premultiplied by alpha; ImGui blends
// straight alpha, so divide the alpha back out.
constexpr ImU32 premultiplied(int r, int g, int b, int a) {
  // Adding a / 2 rounds to nearest, and the cap at 255 keeps a channel larger than its alpha from
  // spilling into its neighbour's bits. Alpha 0 gives 0 rather than a division by zero. 84 at
  // alpha 153 gives (21420 + 76) / 153 = 140, so the dark weak_text is the grey of text, only
  // translucent.
  auto un = [a](int c) { return a == 0 ? 0 : (c * 255 + a / 2) / a > 255 ? 255 : (c * 255 + a / 2) / a; };
  return IM_COL32(un(r), un(g), un(b), a);
}

// The initialisers must follow the order of Palette's fields.
const Palette kDark = {
    .dark = true,
    .accent = rgb(91, 156, 245),
    .panel_background = rgb(32, 36, 43),
    .bar_background = rgb(38, 43, 51),
    .editor_background = rgb(24, 28, 35),
    .code_background = rgb(36, 41, 51),
    .link_color = rgb(127, 181, 255),
    .pane_border = rgb(60, 60, 60),
    .text = rgb(140, 140, 140),
    .weak_text = premultiplied(84, 84, 84, 153),
    .warning_color = rgb(255, 143, 0),
    .error_color = rgb(255, 0, 0),
    .row_stripe = rgb(38, 43, 51),
    .selection_fill = premultiplied(32, 55, 86, 89),
    .hovered_fill = premultiplied(25, 44, 69, 71),
    .pressed_fill = premultiplied(50, 86, 135, 140),
    .button_hovered_fill = rgb(46, 53, 64),
    .button_pressed_fill = rgb(56, 66, 80),
};

const Palette kLight = {
    .dark = false,
    .accent = rgb(91, 156, 245),
    .panel_background = rgb(247, 248, 250),
    .bar_background = rgb(236, 239, 244),
    .editor_background = rgb(255, 255, 255),
    .code_background = rgb(240, 242, 246),
    .link_color = rgb(27, 94, 201),
    .pane_border = rgb(190, 190, 190),
    .text = rgb(80, 80, 80),
    .weak_text = premultiplied(48, 48, 48, 153),
    .warning_color = rgb(255, 100, 0),
    .error_color = rgb(255, 0, 0),
    .row_stripe = rgb(236, 239, 244),
    .selection_fill = premultiplied(32, 55, 86, 89),
    .hovered_fill = premultiplied(25, 44, 69, 71),
    .pressed_fill = premultiplied(50, 86, 135, 140),
    .button_hovered_fill = rgb(220, 220, 220),
    .button_pressed_fill = rgb(165, 165, 165),
};

}  // namespace

const Palette& dark_palette() { return kDark; }
const Palette& light_palette() { return kLight; }

}  // namespace tl
