/*
 * Builds the overflow menu from a table of labels, shortcuts and commands, and draws it as a popup
 * anchored to its button. A click on the button, a key press on it or an open request opens the
 * popup; the entries are then rebuilt from the state in each frame that shows it. A chosen entry
 * only puts its command in the queue, so the marks change once the state passed in does. The
 * button has to be drawn before the popup, whose place comes from its rectangle.
 */
#include "ui/top_menu.h"

#include "imgui_internal.h"
#include "look/placed_popups.h"
#include "ui/access/access_group.h"
#include "ui/controls.h"
#include "ui/text_style.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr const char* kMenuId = "##tintaleaf.top_menu";
constexpr const char* kMenuLabel = "⋯";

}  // namespace

std::vector<TopMenuEntry> top_menu_entries(const TopMenuState& s) {
  using cmd::ZoomStep;
  // Only entries given a fourth value carry a mark, so "Modo foco" passes its switch and a
  // separator flag, while "Preferências…" has to write false for the mark to reach the separator
  // flag.
  return {
      {"Localizar", "Ctrl+F", cmd::Find{}},
      {"Substituir", "Ctrl+H", cmd::Find{.replace = true}},
      {"Ir para a linha", "Ctrl+G", cmd::GoToLine{}},
      {"Títulos", "Ctrl+R", cmd::ShowOutline{}},
      {"Estatísticas", "Ctrl+Shift+T", cmd::ShowStatistics{}},
      {"Exportar HTML…", "Ctrl+Shift+X", cmd::ExportHtml{}},
      {"Exportar PDF…", "Ctrl+Shift+P", cmd::ExportPdf{}},
      {"Imprimir…", "Ctrl+P", cmd::Print{}},
      {"Modo foco", "F8", cmd::ToggleFocusMode{}, s.focus_mode, true},
      {"Modo máquina de escrever", "F9", cmd::ToggleTypewriter{}, s.typewriter},
      {"Verificação ortográfica", "F7", cmd::ToggleSpelling{}, s.spelling},
      {"Rolagem sincronizada", "Ctrl+J", cmd::ToggleFollow{}, s.follow},
      {"Tela cheia", "F11", cmd::ToggleFullscreen{}, s.fullscreen},
      {"Aumentar o zoom", "Ctrl++", cmd::Zoom{ZoomStep::In}, false, true},
      {"Diminuir o zoom", "Ctrl+-", cmd::Zoom{ZoomStep::Out}},
      {"Zoom 100%", "Ctrl+0", cmd::Zoom{ZoomStep::Reset}},
      {"Preferências…", "Ctrl+,", cmd::ShowPreferences{}, false, true},
      {"Sobre", "F1", cmd::ShowAbout{}},
  };
}

// The ID is hashed on top of the current ID stack, so it matches the popup only when called in the
// same window and ID scope as the drawing.
ImGuiID top_menu_popup_id() { return ImGui::GetID(kMenuId); }

TopMenuResult draw_top_menu(const TopMenuState& state, FontSet& fonts, CommandQueue& queue, FocusRow& bar,
                            const std::optional<FocusKeys>& keys, bool escape) {
  TopMenuResult result;
  fonts.require(kMenuLabel);
  const bool clicked = labelled_button(kMenuLabel);
  // Read straight after the button, because these calls describe the last item submitted.
  const PopupAnchor anchor{ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
  const bool pressed = bar.activated();
  item_tooltip(fonts, "Mais comandos (F10)");
  if (clicked || pressed || state.open_request) ImGui::OpenPopup(kMenuId);

  if (ImGui::IsPopupOpen(kMenuId)) place_next_window(popup_window_name(kMenuId), anchor);
  ScopedFont font(fonts, kBodyText);
  // EndPopup may only follow a BeginPopup that returned true. A menu dismissed by a click
  // elsewhere leaves here too, with neither open nor closed set.
  if (!ImGui::BeginPopup(kMenuId)) return result;
  // Handled before the entries are drawn, so a frame that closes by Escape cannot also queue a
  // command.
  if (escape) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    result.closed = result.escape_used = true;
    return result;
  }
  {
    access::Group menu(access::Role::Menu, "Mais comandos");
    FocusRow entries("##entries", keys.value_or(FocusKeys{}), keys.has_value());
    for (const TopMenuEntry& entry : top_menu_entries(state)) {
      if (entry.separator_before) ImGui::Separator();
      fonts.require(entry.label);
      bool chosen = ImGui::MenuItem(entry.label, entry.shortcut, entry.checked);
      record_item(WidgetKind::Button, entry.label, entry.checked);
      // MenuItem closes its popup itself on a click; the two other ways of choosing have to close
      // it by hand.
      if (clicked_by_assistant()) {
        chosen = true;
        ImGui::CloseCurrentPopup();
      }
      if (entries.activated()) {
        chosen = true;
        ImGui::CloseCurrentPopup();
      }
      if (chosen) {
        queue.push_back(entry.command);
        // The loop goes on after a choice, so the remaining entries are still drawn and recorded
        // in this frame.
        result.closed = true;
      }
    }
  }
  ImGui::EndPopup();
  result.open = !result.closed;
  return result;
}

}  // namespace tl
