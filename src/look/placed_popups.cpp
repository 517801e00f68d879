#include "look/placed_popups.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "imgui_internal.h"

namespace tl {
namespace {

constexpr float kAreaMargin = 4;

// The pointer's arrow, which a tooltip must not cover: it opens below the
// arrow's tip, or above the pointer, or beside it.
PopupAnchor pointer_anchor() {
  const ImVec2 p = ImGui::GetIO().MousePos;
  const float scale = ImGui::GetStyle().MouseCursorScale;
  return {{p.x, p.y - 4}, {p.x + 16 * scale, p.y + 24 * scale}};
}

}  // namespace

PopupArea popup_area() {
  const ImGuiViewport* viewport = ImGui::GetMainViewport();
  return {{viewport->Pos.x + kAreaMargin, viewport->Pos.y + kAreaMargin},
          {viewport->Pos.x + viewport->Size.x - kAreaMargin, viewport->Pos.y + viewport->Size.y - kAreaMargin}};
}

void place_next_window(std::string_view window_name, const PopupAnchor& anchor) {
  ImVec2 size(0, 0);
  const std::string name(window_name);
  if (ImGuiWindow* window = ImGui::FindWindowByName(name.c_str()); window && window->WasActive)
    size = ImGui::CalcWindowNextAutoFitSize(window);
  ImGui::SetNextWindowPos(place_popup(anchor, size, popup_area()));
}

std::string popup_window_name(const char* str_id) {
  char name[20];
  std::snprintf(name, sizeof name, "##Popup_%08x", ImGui::GetID(str_id));
  return name;
}

void begin_tooltip() {
  const ImGuiContext& g = *GImGui;
  // The name ImGui gives the tooltip that begins now.
  char name[20];
  std::snprintf(name, sizeof name, "##Tooltip_%02d", g.TooltipOverrideCount);
  place_next_window(name, pointer_anchor());
  ImGui::BeginTooltip();
  const PopupArea area = popup_area();
  // Wrap positions count from the tooltip's left edge, its padding included.
  ImGui::PushTextWrapPos(std::max(area.max.x - area.min.x - ImGui::GetStyle().WindowPadding.x, 1.0f));
}

void end_tooltip() {
  ImGui::PopTextWrapPos();
  ImGui::EndTooltip();
}

}  // namespace tl
