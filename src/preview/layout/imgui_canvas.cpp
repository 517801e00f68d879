#include "preview/layout/imgui_canvas.h"

#include "imgui_internal.h"
#include "preview/layout/formula_view.h"
#include "preview/layout/text_metrics.h"

namespace tl::preview {

// The current window's list is looked up at every stroke: a listing or a
// wide table draws inside a child window of its own.

void ImGuiCanvas::text(ImVec2 pos, Face face, float size, ImU32 colour, std::string_view text) {
  draw_text(ImGui::GetWindowDrawList(), fonts_.glyphs(), fonts_.font(face, size), size, pos, colour, text);
}

void ImGuiCanvas::fill_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding) {
  ImGui::GetWindowDrawList()->AddRectFilled(min, max, colour, rounding);
}

void ImGuiCanvas::stroke_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness) {
  ImGui::GetWindowDrawList()->AddRect(min, max, colour, rounding, 0, thickness);
}

void ImGuiCanvas::line(ImVec2 from, ImVec2 to, ImU32 colour, float thickness) {
  ImGui::GetWindowDrawList()->AddLine(from, to, colour, thickness);
}

void ImGuiCanvas::picture(ImVec2 min, ImVec2 max, std::uintptr_t texture) {
  ImGui::GetWindowDrawList()->AddImage(reinterpret_cast<ImTextureID>(texture), min, max);
}

// The window's clip too, so that what is hidden does not answer the pointer.
void ImGuiCanvas::push_clip(ImVec2 min, ImVec2 max) { ImGui::PushClipRect(min, max, true); }

void ImGuiCanvas::pop_clip() { ImGui::PopClipRect(); }

void ImGuiCanvas::math_box(ImVec2 origin, const math::MathBox& box, ImU32 colour) {
  draw_formula(ImGui::GetWindowDrawList(), fonts_, box, origin, colour);
}

}  // namespace tl::preview
