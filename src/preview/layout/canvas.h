#pragma once
// What the preview's drawing goes through: text runs, rectangles, lines,
// pictures, links and typeset formulas, at positions in points. The screen
// draws them on ImGui's draw lists (imgui_canvas.h); pages draw them on a
// cairo surface. Layout and measuring stay where they are: only the strokes
// go through here, so both surfaces show one layout.
#include <cstdint>
#include <string_view>

#include "imgui.h"
#include "look/font_set.h"

namespace tl::math {
// A typeset formula: positioned glyphs of the math font and rules, in points.
struct MathBox;
}  // namespace tl::math

namespace tl::preview {

class Canvas {
 public:
  virtual ~Canvas() = default;

  // `text` (UTF-8) in `face` at `size` points, its top left corner at `pos`.
  virtual void text(ImVec2 pos, Face face, float size, ImU32 colour, std::string_view text) = 0;
  virtual void fill_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding = 0) = 0;
  virtual void stroke_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness) = 0;
  virtual void line(ImVec2 from, ImVec2 to, ImU32 colour, float thickness) = 0;
  // A picture's texture (PictureTextures' id) stretched over the box.
  virtual void picture(ImVec2 min, ImVec2 max, std::uintptr_t texture) = 0;
  // Draws only inside the box until the matching pop, within the clip
  // already in force.
  virtual void push_clip(ImVec2 min, ImVec2 max) = 0;
  virtual void pop_clip() = 0;
  // The box of a link's text. On screen a link answers the pointer where it
  // is drawn, so nothing is recorded; a page makes the box live.
  virtual void link(ImVec2 /*min*/, ImVec2 /*max*/, std::string_view /*url*/) {}
  // A typeset formula in `colour`, `origin` the left end of its baseline.
  virtual void math_box(ImVec2 origin, const math::MathBox& box, ImU32 colour) = 0;
};

}  // namespace tl::preview
