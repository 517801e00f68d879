/*
 * Forwards each Canvas call straight to ImGui, so a stroke lands in whichever window is current at
 * that moment and no drawing state is kept here.
 */
#pragma once
// The preview's strokes on the current ImGui window's draw list: the screen.
#include "preview/layout/canvas.h"

namespace tl::preview {

class ImGuiCanvas final : public Canvas {
 public:
  explicit ImGuiCanvas(FontSet& fonts) : fonts_(fonts) {}

  void text(ImVec2 pos, Face face, float size, ImU32 colour, std::string_view text) override;
  void fill_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding = 0) override;
  void stroke_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness) override;
  void line(ImVec2 from, ImVec2 to, ImU32 colour, float thickness) override;
  void picture(ImVec2 min, ImVec2 max, std::uintptr_t texture) override;
  // Goes on ImGui's own clip stack, so each push needs its pop_clip in the same window.
  void push_clip(ImVec2 min, ImVec2 max) override;
  void pop_clip() override;
  void math_box(ImVec2 origin, const math::MathBox& box, ImU32 colour) override;

 private:
  FontSet& fonts_;
};

}  // namespace tl::preview
