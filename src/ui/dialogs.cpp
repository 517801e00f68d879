#include "ui/dialogs.h"

#include <algorithm>
#include <string>

#include "imgui.h"
#include "ui/controls.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kUnsavedWidth = 430.0f;
constexpr float kErrorWidth = 440.0f;
constexpr float kAboutWidth = 520.0f;
constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;
constexpr float kAboutGap = 12.0f;
constexpr float kGridColumnGap = 24.0f;

constexpr TextStyle kKeyText{Face::MonoBold, kMonoSize};

struct Shortcut {
  const char* keys;
  const char* description;
};

constexpr Shortcut kShortcuts[] = {
    {"Ctrl+N", "Novo documento"},
    {"Ctrl+O", "Abrir arquivo"},
    {"Ctrl+S", "Salvar"},
    {"Ctrl+Shift+S", "Salvar como"},
    {"Ctrl+B / Ctrl+I", "Negrito / itálico"},
    {"Ctrl+K", "Inserir link"},
    {"Ctrl+Shift+K", "Código inline"},
    {"Ctrl+1/2/3", "Títulos"},
    {"Ctrl+Shift+L", "Lista com marcadores"},
    {"Ctrl+E", "Alternar visualização"},
    {"Ctrl+D", "Tema: Sistema · Claro · Escuro"},
    {"Ctrl+F / Ctrl+H", "Localizar / substituir"},
    {"F3 / Shift+F3", "Próximo / anterior resultado"},
    {"Ctrl+G", "Ir para a linha"},
    {"Ctrl+R", "Ir para um título"},
    {"Ctrl+Shift+X", "Exportar HTML"},
    {"Ctrl+P / Ctrl+Shift+P", "Imprimir / exportar PDF"},
    {"F7", "Verificação ortográfica"},
    {"F8", "Modo foco (só o parágrafo do cursor em destaque)"},
    {"F9", "Máquina de escrever (a linha do cursor no meio)"},
    {"Ctrl+J", "Rolagem sincronizada no modo dividido"},
    {"Ctrl++ / Ctrl+-", "Aumentar / diminuir o texto (ou Ctrl+roda do mouse)"},
    {"Ctrl+0", "Texto no tamanho normal"},
    {"Ctrl+Shift+T", "Estatísticas do texto"},
    {"Ctrl+,", "Preferências"},
    {"Ctrl+Q", "Sair"},
    {"F1", "Sobre e atalhos"},
    {"F6", "Passar entre o texto, a barra superior e a de formatação"},
    {"F10", "Menu com os demais comandos"},
    {"F11", "Tela cheia"},
};

ImU32 text_color() { return ImGui::GetColorU32(ImGuiCol_Text); }

void shortcut_grid(FontSet& fonts) {
  float key_width = 0;
  {
    ScopedFont font(fonts, kKeyText);
    for (const Shortcut& s : kShortcuts) key_width = std::max(key_width, ImGui::CalcTextSize(s.keys).x);
  }
  // Rows are 6 px apart: the window's vertical item spacing.
  const float left = ImGui::GetCursorPosX();
  for (const Shortcut& s : kShortcuts) {
    styled_text(fonts, kKeyText, text_color(), s.keys);
    ImGui::SameLine(left + key_width + kGridColumnGap);
    styled_text(fonts, kBodyText, text_color(), s.description);
  }
}

}  // namespace

UnsavedAnswer draw_unsaved_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                  const Palette&) {
  const std::string message =
      "O documento “" + std::string(display_name) + "” tem alterações que serão perdidas se você continuar.";
  fonts.require(message);
  UnsavedAnswer answer = UnsavedAnswer::None;
  begin_dialog("##tintaleaf.unsaved_changes", kUnsavedWidth);
  styled_text(fonts, kHeadingText, text_color(), "Alterações não salvas");
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text_color(), message, kUnsavedWidth);
  vertical_space(kBeforeButtons);
  {
    DialogButtons buttons(fonts, input, /*safe=*/2);
    if (buttons.button("Salvar e continuar")) answer = UnsavedAnswer::SaveAndContinue;
    if (buttons.button("Descartar")) answer = UnsavedAnswer::Discard;
    if (buttons.button("Cancelar")) answer = UnsavedAnswer::Cancel;
  }
  end_dialog();
  if (answer == UnsavedAnswer::None && input.escape) answer = UnsavedAnswer::Cancel;
  return answer;
}

bool draw_error_dialog(std::string_view message, const DialogInput& input, FontSet& fonts, const Palette& palette) {
  fonts.require(message);
  begin_dialog("##tintaleaf.error", kErrorWidth);
  styled_text(fonts, kHeadingText, palette.error_color, "Algo deu errado");
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text_color(), message, kErrorWidth);
  vertical_space(kBeforeButtons);
  const bool closed = DialogButtons(fonts, input, 0).button("Fechar");
  end_dialog();
  return closed || input.escape;
}

bool draw_about_dialog(const DialogInput& input, FontSet& fonts, const Palette& palette) {
  begin_dialog("##tintaleaf.about", kAboutWidth);
  styled_text(fonts, kHeadingText, text_color(), "Tintaleaf");
  styled_text(fonts, kBodyText, palette.weak_text, "Um editor de Markdown leve para Windows e Linux.", kAboutWidth);
  vertical_space(kAboutGap);
  styled_text(fonts, kBodyText, text_color(), "Atalhos de teclado");
  shortcut_grid(fonts);
  vertical_space(kAboutGap);
  const bool closed = DialogButtons(fonts, input, 0).button("Fechar");
  end_dialog();
  return closed || input.escape;
}

}  // namespace tl
