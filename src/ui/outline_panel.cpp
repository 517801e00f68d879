/*
 * Draws the outline dialog and reports the row chosen or the wish to close. The navigation keys
 * are taken out of the events and applied to the selection before anything is drawn, so the
 * filter's editor never sees them and the list already shows the new selection. Selection, filter
 * text and the reveal flag are the caller's: a key step sets the flag, and the list clears it once
 * it has scrolled. Rows are asked for by position as they are drawn, so the list itself holds no
 * headings.
 */
#include "ui/outline_panel.h"

#include <algorithm>
#include <climits>
#include <string>

#include "imgui_internal.h"
#include "ui/controls.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr float kPanelWidth = 520;
constexpr float kLevelIndent = 18;
// Sets both the height of the list and the page step of 13, one less, so that a row of the old
// page stays in view.
constexpr int kVisibleRows = 14;
// A heading may be a whole paragraph long: the row shows its start.
constexpr std::size_t kShownBytes = 240;

struct PanelKeys {
  long step = 0;  // rows to move the selection by
  bool enter = false, escape = false;
};

// The panel's own keys, taken out of the frame before the filter field sees them.
PanelKeys take_panel_keys(std::vector<InputEvent>& events) {
  // Steps add up over the frame: Page Down and then Up give 13 - 1 = 12. Shift is not looked at,
  // so Shift+Down moves too, while presses with Ctrl, Alt or Super are left for the filter.
  PanelKeys keys;
  for (std::size_t i = 0; i < events.size();) {
    const auto* press = std::get_if<KeyPress>(&events[i]);
    bool taken = false;
    if (press && !press->mods.ctrl && !press->mods.alt && !press->mods.super) {
      switch (press->key) {
        case Key::Up: keys.step -= 1, taken = true; break;
        case Key::Down: keys.step += 1, taken = true; break;
        case Key::PageUp: keys.step -= kVisibleRows - 1, taken = true; break;
        case Key::PageDown: keys.step += kVisibleRows - 1, taken = true; break;
        case Key::Enter:
        case Key::KeypadEnter: keys.enter = taken = true; break;
        case Key::Escape: keys.escape = taken = true; break;
        default: break;
      }
    }
    if (taken)
      events.erase(events.begin() + static_cast<std::ptrdiff_t>(i));
    else
      ++i;
  }
  return keys;
}

// The start of `text`, cut at a character boundary.
std::string_view shown_part(std::string_view text) {
  // Besides sparing short texts, this keeps the read of text[end] below within bounds.
  if (text.size() <= kShownBytes) return text;
  // Steps back over UTF-8 continuation bytes. If a three-byte character starts at byte 239, byte
  // 240 is a continuation, so the cut moves to 239 and the character is dropped whole. The result
  // is a view into the caller's text, not a copy.
  std::size_t end = kShownBytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

void draw_filter_field(OutlinePanelView& view, FrameInput& input, FontSet& fonts, const Palette& palette,
                       Clipboard* clipboard, double now) {
  const float height = TextEditor::row_height(kMonoSize) + 10 + ImGui::GetStyle().ScrollbarSize;
  ImGui::PushStyleColor(ImGuiCol_ChildBg, palette.editor_background);
  ImGui::PushStyleColor(ImGuiCol_Border, palette.pane_border);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildRounding, 4);
  ImGui::PushStyleVar(ImGuiStyleVar_ChildBorderSize, 1);
  ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {2, 2});
  ImGui::BeginChild("##outline_filter", {kPanelWidth, height}, true,
                    ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse);
  TextEditorOptions options;
  options.placeholder = "Filtrar títulos…";
  options.wrap = false;
  options.input_blocked = view.blocked;
  view.field.draw(ImGui::GetID("##text"), view.filter, input, fonts, palette, clipboard, now, options);
  ImGui::EndChild();
  ImGui::PopStyleVar(3);
  ImGui::PopStyleColor(2);
  record_item(WidgetKind::Entry, options.placeholder);
  record_value(view.filter.text());
  if (view.field.focused() && !view.blocked) record_access_focus();
}

// The rows in view only: a document may have tens of thousands of headings.
std::optional<std::size_t> draw_rows(OutlinePanelView& view, FontSet& fonts, const Palette& palette) {
  std::optional<std::size_t> clicked;
  const float row_h = std::round(kBodySize * 1.5f);
  // No vertical spacing, so that rows lie exactly row_h apart, as the scrolling sums and the
  // clipper assume.
  ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, {ImGui::GetStyle().ItemSpacing.x, 0});
  ImGui::BeginChild("##outline_rows", {kPanelWidth, row_h * kVisibleRows}, false);
  if (view.reveal_selected) {
    // Scrolls no further than needed. With rows 24 high, say, 336 are shown; selecting row 20 from
    // the top puts its lower edge at 504, so the scroll becomes 168 and rows 7 to 20 are in view.
    const float top = static_cast<float>(view.selected) * row_h, shown = ImGui::GetWindowHeight();
    if (top < ImGui::GetScrollY()) ImGui::SetScrollY(top);
    else if (top + row_h > ImGui::GetScrollY() + shown) ImGui::SetScrollY(top + row_h - shown);
    // Left set, it would pull the list back to the selection whenever the user scrolls away.
    view.reveal_selected = false;
  }
  ImGuiListClipper clipper;
  // The clipper counts in int, hence the cap.
  clipper.Begin(static_cast<int>(std::min<std::size_t>(view.row_count, INT_MAX)), row_h);
  while (clipper.Step()) {
    for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
      const std::size_t at = static_cast<std::size_t>(i);
      const OutlineRow row = view.row(at);
      const std::string_view text = shown_part(row.text);
      fonts.require(text);
      ImGui::PushID(i);
      const float left = ImGui::GetCursorPosX();
      // An unlabelled control takes the click over the full width, and the text is then drawn on
      // top of it. The index pushed above keeps the equal "##row" IDs apart.
      if (ImGui::Selectable("##row", at == view.selected, 0, ImVec2(0, row_h))) clicked = at;
      // Level 1 starts at 6 and level 3 at 6 + 36 = 42; levels beyond 6 are indented like 6. The
      // subtraction is unsigned, so levels must start at 1.
      ImGui::SameLine(left + 6 + kLevelIndent * static_cast<float>(std::min(row.level, 6u) - 1));
      ImGui::SetCursorPosY(ImGui::GetCursorPosY() + (row_h - kBodySize) / 2 - 1);
      // The preview's colours for heading levels; one face, already baked.
      styled_text(fonts, kBodyText, row.level <= 2 ? palette.accent : palette.text, text);
      ImGui::PopID();
    }
  }
  ImGui::EndChild();
  ImGui::PopStyleVar();
  return clicked;
}

}  // namespace

OutlineActions draw_outline_panel(OutlinePanelView& view, FrameInput& input, FontSet& fonts, const Palette& palette,
                                  Clipboard* clipboard, double now) {
  OutlineActions actions;
  PanelKeys keys;
  if (!view.blocked) keys = take_panel_keys(input.events);
  if (keys.escape) actions.close = true;
  // With no rows, last would be -1 and the clamp's bounds would be reversed.
  if (keys.step != 0 && view.row_count > 0) {
    const long last = static_cast<long>(view.row_count) - 1;
    // Signed arithmetic lets a step go below zero before it is clamped: with 5 rows, Page Down
    // from 2 gives 15, then 4.
    view.selected = static_cast<std::size_t>(std::clamp(static_cast<long>(view.selected) + keys.step, 0L, last));
    view.reveal_selected = true;
  }
  // Comes after the step, so Down and Enter in one frame choose the new row. The check covers a
  // selection left past the end when the filter shortens the list.
  if (keys.enter && view.selected < view.row_count) actions.chosen = view.selected;

  begin_dialog("##tintaleaf.outline", kPanelWidth);
  styled_text(fonts, kHeadingText, ImGui::GetColorU32(ImGuiCol_Text), "Títulos");
  vertical_space(6);
  draw_filter_field(view, input, fonts, palette, clipboard, now);
  vertical_space(6);
  if (view.row_count == 0) {
    const char* message = view.loading ? "Procurando títulos…" : "Nenhum título";
    styled_text(fonts, kBodyText, palette.weak_text, message);
    // Fills the place of the other 13 rows under the message, so the dialog keeps about the same
    // height when the filter matches nothing.
    ImGui::Dummy({kPanelWidth, std::round(kBodySize * 1.5f) * (kVisibleRows - 1)});
  } else if (auto clicked = draw_rows(view, fonts, palette); clicked && !view.blocked) {
    view.selected = *clicked;
    actions.chosen = clicked;
  }
  end_dialog();
  return actions;
}

}  // namespace tl
