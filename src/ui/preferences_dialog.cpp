/*
 * Draws the preferences in columns and tells what was asked for in this frame. One loop moves
 * ImGui's cursor by hand: a label, then its control, then the focus row's turn for that control.
 * The lines themselves are not changed; a press becomes a PreferenceEdit with the line's index,
 * and if two came in one frame the later would stand.
 */
#include "ui/preferences_dialog.h"

#include <algorithm>
#include <string>

#include "imgui.h"
#include "ui/controls.h"
#include "ui/key_focus.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr float kColumnWidth = 330.0f;
constexpr float kColumnGap = 24.0f;
constexpr float kWidth = 2 * kColumnWidth + kColumnGap;
constexpr float kLabelWidth = 160.0f;  // the controls start here in each column
constexpr float kChoiceWidth = kColumnWidth - kLabelWidth;
constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeSection = 8.0f;
constexpr float kBeforeButtons = 14.0f;

// The label of a line, centred on the height of the controls beside it.
void line_label(FontSet& fonts, const char* label, ImU32 color) {
  // Read before the body font is pushed, because the frame height follows the current font and the
  // controls use another.
  const float frame = ImGui::GetFrameHeight();
  ScopedFont font(fonts, kBodyText);
  const float y = ImGui::GetCursorPosY();
  // A frame of 24 and a text of 16 move the label down by 4; a text taller than the frame stays at
  // the top.
  ImGui::SetCursorPosY(y + std::max(0.0f, (frame - ImGui::GetTextLineHeight()) / 2));
  styled_text(fonts, kBodyText, color, label);
  ImGui::SameLine();
  // SameLine() goes back to the label's lowered height, so the line's own top is restored for the
  // control.
  ImGui::SetCursorPosY(y);
}

}  // namespace

PreferencesAnswer draw_preferences_dialog(std::span<const PreferenceLine> lines, const DialogInput& input,
                                          FontSet& fonts, const Palette& palette) {
  PreferencesAnswer answer;
  const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
  begin_dialog("##tintaleaf.preferences", kWidth);
  styled_text(fonts, kHeadingText, text, "Preferências");
  vertical_space(kAfterHeading);
  {
    FocusRow focus("##preferences", input.keys.value_or(FocusKeys{}), input.keys.has_value());
    ScopedFont font(fonts, kButtonText);
    const float top = ImGui::GetCursorPosY();
    float left = ImGui::GetCursorPosX();
    float bottom = top;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const PreferenceLine& line = lines[i];
      ImGui::PushID(static_cast<int>(i));
      if (line.new_column) {
        // Keeps how deep the finished column reaches before the cursor returns to `top`.
        bottom = std::max(bottom, ImGui::GetCursorPosY());
        left += kColumnWidth + kColumnGap;
        ImGui::SetCursorPosY(top);
      }
      if (line.section) {
        if (ImGui::GetCursorPosY() > top) vertical_space(kBeforeSection);
        ImGui::SetCursorPosX(left);
        styled_text(fonts, kBodyText, palette.accent, line.section);
      }
      // ImGui starts a new line at the window's left, which would put the second column's lines
      // over the first.
      ImGui::SetCursorPosX(left);
      ImGui::BeginDisabled(!line.enabled);
      line_label(fonts, line.label, line.enabled ? text : palette.weak_text);
      ImGui::SetCursorPosX(left + kLabelWidth);
      switch (line.control) {
        case PreferenceControl::Switch: {
          // Checkbox() flips its argument, so it gets a copy; the new state shows once the app
          // passes it in.
          bool on = line.on;
          const bool clicked = ImGui::Checkbox("##switch", &on);
          record_item(WidgetKind::Button, line.label, line.on);
          record_toggle();
          // activated() stands first in the `||`, so a mouse click can't skip the focus row's
          // turn.
          if (focus.activated() || clicked_by_assistant() || clicked) answer.edit = PreferenceEdit{i, 1};
          break;
        }
        case PreferenceControl::Choice: {
          fonts.require(line.value);
          const bool clicked = ImGui::Button((line.value + "##choice").c_str(), ImVec2(kChoiceWidth, 0));
          record_item(WidgetKind::Button, line.value);
          if (focus.activated() || clicked_by_assistant() || clicked) answer.edit = PreferenceEdit{i, 1};
          break;
        }
        case PreferenceControl::Stepper: {
          fonts.require("−");
          const bool less = labelled_button("−");
          if (focus.activated() || less) answer.edit = PreferenceEdit{i, -1};
          ImGui::SameLine();
          const bool more = labelled_button("+");
          if (focus.activated() || more) answer.edit = PreferenceEdit{i, 1};
          ImGui::SameLine();
          ImGui::AlignTextToFramePadding();
          styled_text(fonts, kButtonText, text, line.value);
          break;
        }
      }
      ImGui::EndDisabled();
      ImGui::PopID();
    }
    // The button goes below the deeper column: ends at 300 and 260 give 300.
    ImGui::SetCursorPosY(std::max(bottom, ImGui::GetCursorPosY()));
    ImGui::SetCursorPosX(ImGui::GetStyle().WindowPadding.x);
    vertical_space(kBeforeButtons);
    const bool close = labelled_button("Fechar");
    if (focus.activated() || close) answer.closed = true;
  }
  end_dialog();
  if (input.escape) answer.closed = true;
  return answer;
}

}  // namespace tl
