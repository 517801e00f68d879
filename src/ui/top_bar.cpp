/*
 * Draws the bar's controls in a wrapping row and turns presses into commands; the state it gets is
 * read, not changed. Before drawing, it finds out whether the recent files or the menu are open,
 * and so decides who gets the keyboard in this frame: the list, the menu or the bar's own focus
 * row. The controls then take their turns in that focus row in drawing order. The result tells the
 * caller whether Escape was used up and how the menu stands.
 */
#include "ui/top_bar.h"

#include "document/path_parts.h"
#include "imgui_internal.h"
#include "document/utf8.h"
#include "ui/controls.h"
#include "ui/access/access_group.h"
#include "ui/looks.h"
#include "ui/text_style.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

// Used both to reserve room in the row and to size the drop-down, so that wrapping matches what is
// drawn.
constexpr float kRecentWidth = 150.0f;

struct FileButton {
  const char* label;
  const char* tooltip;
  Command command;
};

// BeginCombo() and recent_popup_id() both hash this under the current ID stack, so they agree
// while both run inside the bar's PushID().
constexpr const char* kRecentId = "##tintaleaf.recent";

// The drop-down's own identity, as ImGui's combo derives it.
ImGuiID recent_popup_id() { return ImHashStr("##ComboPopup", 0, ImGui::GetID(kRecentId)); }

// `list_keys` walk the entries while the drop-down is open from the keyboard.
void draw_recent(std::span<const std::string> recent, FontSet& fonts, CommandQueue& queue, FocusRow& bar,
                 bool pressed, const std::optional<FocusKeys>& list_keys, bool close) {
  // Opened before BeginCombo(), so the list shows in this same frame. The question to the focus
  // row is about the control it meets next, so it has to come before activated() below.
  if (pressed && bar.next_is_focused()) ImGui::OpenPopupEx(recent_popup_id());
  ImGui::SetNextItemWidth(kRecentWidth);
  const bool open = ImGui::BeginCombo(kRecentId, "Recentes");
  record_item(WidgetKind::Combo, "Recentes");
  // BeginCombo() has already run here, so a list opened this way appears in the next frame.
  if (clicked_by_assistant() && !open) ImGui::OpenPopupEx(recent_popup_id());
  // The answer is dropped because opening was dealt with above; the call gives the drop-down its
  // turn in the bar's row, and it comes before the return so that a closed list takes it too.
  bar.activated();
  if (!open) return;
  // BeginCombo() returned true, so EndCombo() is owed on this early way out as well.
  if (close) {
    ImGui::CloseCurrentPopup();
    ImGui::EndCombo();
    return;
  }
  {
    access::Group menu(access::Role::Menu, "Recentes");
    FocusRow entries("##entries", list_keys.value_or(FocusKeys{}), list_keys.has_value());
    // The drop-down shows paths, so it uses the body text style rather than the bar's.
    ScopedFont font(fonts, kBodyText);
    for (std::size_t i = 0; i < recent.size(); ++i) {
      const std::string& path = recent[i];
      const std::string label = recent_entry_label(path);
      // The whole path rather than the label, because the tooltip is made from the path.
      fonts.require(path);
      // Two files named notas.md in different folders have the same label; the index keeps their
      // ImGui ids apart.
      ImGui::PushID(static_cast<int>(i));
      // A Selectable closes the drop-down when it is chosen.
      bool chosen = ImGui::Selectable(label.c_str());
      record_item(WidgetKind::Entry, label);
      // A press that didn't come through ImGui's mouse handling doesn't close the list by itself,
      // so this case and the keyboard's below close it explicitly.
      if (clicked_by_assistant()) {
        chosen = true;
        ImGui::CloseCurrentPopup();
      }
      if (entries.activated()) {
        chosen = true;
        ImGui::CloseCurrentPopup();
      }
      item_tooltip(fonts, path::display(path));
      ImGui::PopID();
      // The stored path is queued, not the label, which may be just the file's name.
      if (chosen) queue.push_back(cmd::OpenPath{path});
    }
  }
  ImGui::EndCombo();
}

// A thin vertical line as high as the bar's controls.
void vertical_separator() {
  const float height = ImGui::GetFrameHeight();
  // The item reserves the room in the row; the line is then drawn over its left edge.
  ImGui::Dummy(ImVec2(1, height));
  const ImVec2 min = ImGui::GetItemRectMin();
  ImGui::GetWindowDrawList()->AddLine(ImVec2(min.x, min.y), ImVec2(min.x, min.y + height),
                                      ImGui::GetColorU32(ImGuiCol_Separator));
  record_item(WidgetKind::Separator, "|");
}

// A view-mode button: selected, it shows the selection fill with accent
// text; otherwise it has no frame until the pointer is over it.
bool view_button(const char* label, bool selected, const Palette& palette) {
  const ImGuiStyle& style = ImGui::GetStyle();
  int colors = 0;
  if (selected) {
    // Plain and hovered get the same fill, so the selected button doesn't change under the
    // pointer.
    ImGui::PushStyleColor(ImGuiCol_Button, palette.selection_fill);
    ImGui::PushStyleColor(ImGuiCol_ButtonHovered, palette.selection_fill);
    ImGui::PushStyleColor(ImGuiCol_Text, palette.accent);
    // Must equal the number of colours pushed in this branch, as PopStyleColor() below takes off
    // that many.
    colors = 3;
  } else {
    // The style's own button colour with its alpha set to zero; the hover colour is left alone and
    // still appears.
    ImVec4 none = style.Colors[ImGuiCol_Button];
    none.w = 0;
    ImGui::PushStyleColor(ImGuiCol_Button, none);
    colors = 1;
  }
  const bool clicked = labelled_button(label, selected);
  record_toggle();
  ImGui::PopStyleColor(colors);
  return clicked;
}

}  // namespace

std::string recent_entry_label(std::string_view p) {
  // "/docs/notas.md" becomes "notas.md"; a path without a file name is shown whole.
  if (auto name = path::file_name(p)) return utf8::lossy(*name);
  return path::display(p);
}

TopBarResult draw_top_bar(const TopBarState& state, FontSet& fonts, CommandQueue& queue,
                          const std::optional<FocusKeys>& keys, bool escape) {
  static const FileButton kFileButtons[] = {
      {"Novo", "Novo documento (Ctrl+N)", cmd::New{}},
      {"Abrir", "Abrir arquivo Markdown (Ctrl+O)", cmd::Open{}},
      {"Salvar", "Salvar (Ctrl+S)", cmd::Save{}},
      {"Salvar como…", "Escolher outro local (Ctrl+Shift+S)", cmd::SaveAs{}},
  };
  const Palette& palette = in_use_is_dark(state.theme, state.system_theme) ? dark_palette() : light_palette();

  // Comes before the popups are looked up, since recent_popup_id() depends on the ID stack.
  ImGui::PushID("tintaleaf.top_bar");
  access::Group group(access::Role::ToolBar, "Barra superior");
  ScopedFont font(fonts, kButtonText);
  FlowRow row;
  // While the recent files are open from the keyboard, the keys are theirs.
  const bool list_open = keys && !state.recent.empty() && ImGui::IsPopupOpen(recent_popup_id(), 0);
  const bool close_list = list_open && escape;
  // So are they the menu's while it is open; the bar shows no focus meanwhile.
  const bool menu_open = keys && ImGui::IsPopupOpen(top_menu_popup_id(), 0);
  // With the list open the row gets empty keys, so an arrow moves along the entries without also
  // moving along the bar. With the menu open the last argument is false instead.
  FocusRow focus("##keys", list_open ? FocusKeys{} : keys.value_or(FocusKeys{}), keys.has_value() && !menu_open);

  for (const FileButton& b : kFileButtons) {
    row.place(button_width(b.label));
    const bool clicked = labelled_button(b.label);
    if (focus.activated() || clicked) queue.push_back(b.command);
    item_tooltip(fonts, b.tooltip);
  }

  if (!state.recent.empty()) {
    row.place(kRecentWidth);
    // A press is passed on for opening just while the list is closed; once it is open, the same
    // key chooses an entry.
    draw_recent(state.recent, fonts, queue, focus, !list_open && keys && keys->activate,
                list_open ? keys : std::nullopt, close_list);
  }

  row.place(1);
  vertical_separator();

  for (ViewMode mode : {ViewMode::Editor, ViewMode::Split, ViewMode::Preview}) {
    const char* label = view_mode_label(mode);
    row.place(button_width(label));
    // The selected look follows `state.view`, so it moves after the queued SetView has been
    // applied and a new state arrives, not at the click.
    const bool clicked = view_button(label, mode == state.view, palette);
    if (focus.activated() || clicked) queue.push_back(cmd::SetView{mode});
    item_tooltip(fonts, std::string("Modo ") + label);
  }

  // The text changes with the theme chosen, so the width is measured from this very string.
  const std::string theme_label = std::string("Tema: ") + theme_choice_label(state.theme);
  row.place(button_width(theme_label));
  const bool theme_clicked = labelled_button(theme_label);
  if (focus.activated() || theme_clicked) queue.push_back(cmd::CycleTheme{});
  item_tooltip(fonts, std::string("Alternar tema: Sistema · Claro · Escuro (Ctrl+D). Tema em uso: ") +
                          in_use_label(state.theme, state.system_theme));

  row.place(button_width("?"));
  const bool about_clicked = labelled_button("?");
  if (focus.activated() || about_clicked) queue.push_back(cmd::ShowAbout{});
  item_tooltip(fonts, "Sobre e atalhos (F1)");

  row.place(button_width("⋯"));
  // The menu gets the bar's focus row for its button, but keys and Escape just while it is open.
  const TopMenuResult menu = draw_top_menu(state.menu, fonts, queue, focus, menu_open ? keys : std::nullopt,
                                           menu_open && escape);

  ImGui::PopID();
  // True when Escape closed the list or was used by the menu, so the caller can tell that press
  // from one still free to use.
  return TopBarResult{.escape_used = close_list || menu.escape_used, .menu_open = menu.open,
                      .menu_closed = menu.closed};
}

}  // namespace tl
