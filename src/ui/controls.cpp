/*
 * Wraps ImGui's buttons, text and tooltips so that what they draw is also passed to the record
 * functions. ScopedFont keeps a font pushed for its scope. FlowRow breaks a row of items into
 * lines: place() is called with an item's width just before that item is drawn.
 */
#include "ui/controls.h"

#include <string>

#include "imgui_internal.h"
#include "look/placed_popups.h"
#include "ui/widget_log.h"

namespace tl {

ScopedFont::ScopedFont(FontSet& fonts, TextStyle style) { fonts.push(style.face, style.size); }
ScopedFont::~ScopedFont() { FontSet::pop(); }

// The `true` leaves out whatever follows ## in the label, as ImGui's own buttons do, so the width
// matches what is drawn.
float button_width(std::string_view label) {
  const char* begin = label.data();
  return ImGui::CalcTextSize(begin, begin + label.size(), true).x + 2 * ImGui::GetStyle().FramePadding.x;
}

bool labelled_button(std::string_view label, bool selected) {
  const std::string text(label);
  bool clicked = ImGui::Button(text.c_str());
  record_item(WidgetKind::Button, label, selected);
  // The assistant's click is asked for first, so that || cannot skip the call when the pointer
  // clicked in the same frame.
  return clicked_by_assistant() || clicked;
}

void item_tooltip(FontSet& fonts, std::string_view text) {
  // Recorded before the hover test, so the description is there without a pointer over the item.
  record_description(text);
  if (!ImGui::IsItemHovered()) return;
  begin_tooltip();
  {
    ScopedFont font(fonts, kBodyText);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
  }
  end_tooltip();
  record_tooltip(text);
}

void styled_text(FontSet& fonts, TextStyle style, ImU32 color, std::string_view text, float wrap_width) {
  ScopedFont font(fonts, style);
  ImGui::PushStyleColor(ImGuiCol_Text, color);
  if (wrap_width > 0) ImGui::PushTextWrapPos(ImGui::GetCursorPos().x + wrap_width);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  if (wrap_width > 0) ImGui::PopTextWrapPos();
  ImGui::PopStyleColor();
  const ImRect& rect = GImGui->LastItemData.Rect;
  record_text(text, rect.Min, rect.Max, color, style.size);
}

void vertical_space(float px) { ImGui::SetCursorPosY(ImGui::GetCursorPosY() + px); }

FlowRow::FlowRow() : right_(ImGui::GetCursorScreenPos().x + ImGui::GetContentRegionAvail().x) {}

void FlowRow::place(float width) {
  // With the last item ending at 200, spacing 8 and the right edge at 300, a width of 92 stays on
  // the line and 93 starts a new one.
  if (!first_ && last_right_ + ImGui::GetStyle().ItemSpacing.x + width <= right_) ImGui::SameLine();
  first_ = false;
  last_right_ = ImGui::GetCursorScreenPos().x + width;
}

}  // namespace tl
