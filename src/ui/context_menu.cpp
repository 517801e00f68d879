/*
 * Draws the popup on each frame it is open and turns the clicked item into a value of the choice
 * variant, which stays monostate when nothing was clicked. open_context_menu and draw_context_menu
 * share one popup id, which ImGui hashes with its current id stack, so both must be called at the
 * same level of it. Whether the menu is open is ImGui's state, reported to the caller through
 * `open`.
 */
#include "ui/context_menu.h"

#include "imgui_internal.h"
#include "look/placed_popups.h"
#include "ui/controls.h"
#include "ui/widget_log.h"

namespace tl {
namespace {

constexpr const char* kMenuId = "##editor_context_menu";

// A menu item recorded for the widget log, so that tests find it by its text.
bool item(const std::string& label, const char* shortcut = nullptr, bool selected = false, bool enabled = true) {
  const bool chosen = ImGui::MenuItem(label.c_str(), shortcut, selected, enabled);
  record_item(WidgetKind::Button, label, selected);
  return chosen;
}

}  // namespace

void open_context_menu() { ImGui::OpenPopup(kMenuId); }

ContextMenuChoice draw_context_menu(const ContextMenuState& state, FontSet& fonts, const Palette& palette,
                                    bool close, bool& open) {
  ContextMenuChoice choice;
  ScopedFont font(fonts, kBodyText);
  if (ImGui::IsPopupOpen(kMenuId)) place_next_window(popup_window_name(kMenuId), state.anchor);
  open = ImGui::BeginPopup(kMenuId);
  if (!open) return choice;
  // BeginPopup returned true, so EndPopup is due on this path too. No item is drawn, so closing
  // never comes with a choice.
  if (close) {
    ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    open = false;
    return choice;
  }
  if (state.word) {
    // An unset optional means the search is still running, an empty list that it found nothing.
    // Both messages are plain text rather than items, so they cannot be chosen.
    if (!state.suggestions) {
      ImGui::PushStyleColor(ImGuiCol_Text, palette.weak_text);
      ImGui::TextUnformatted("Procurando sugestões…");
      ImGui::PopStyleColor();
    } else if (state.suggestions->empty()) {
      ImGui::PushStyleColor(ImGuiCol_Text, palette.weak_text);
      ImGui::TextUnformatted("Nenhuma sugestão");
      ImGui::PopStyleColor();
    } else {
      for (const std::string& s : *state.suggestions)
        if (item(s)) choice = menu_choice::Replace{s};
    }
    ImGui::Separator();
    if (item("Adicionar ao dicionário")) choice = menu_choice::AddWord{};
    if (item("Ignorar")) choice = menu_choice::Ignore{};
    ImGui::Separator();
  }
  if (item("Recortar", "Ctrl+X", false, state.has_selection)) choice = menu_choice::Cut{};
  if (item("Copiar", "Ctrl+C", false, state.has_selection)) choice = menu_choice::Copy{};
  if (item("Colar", "Ctrl+V")) choice = menu_choice::Paste{};
  if (item("Selecionar tudo", "Ctrl+A")) choice = menu_choice::SelectAll{};
  if (state.checking_available) {
    ImGui::Separator();
    if (item("Verificar ortografia", "F7", state.checking)) choice = menu_choice::ToggleChecking{};
    // A single language leaves nothing to choose, so the submenu needs two. EndMenu belongs only
    // to a BeginMenu that returned true.
    if (state.languages.size() > 1 && ImGui::BeginMenu("Idioma")) {
      for (std::size_t i = 0; i < state.languages.size(); ++i)
        if (item(state.languages[i], nullptr, i == state.language)) choice = menu_choice::Language{i};
      ImGui::EndMenu();
    }
  }
  // A choice closes the menu (ImGui closes it at the click).
  if (!std::holds_alternative<std::monostate>(choice)) open = false;
  ImGui::EndPopup();
  return choice;
}

}  // namespace tl
