/*
 * Draws any dialog value in one pass per frame: show_dialog opens the window for the value's kind,
 * draws its text, then its row of answers, and turns a press or Escape into an action. The kind
 * picks the window's id and width, and whether the text is laid out as a question or as the About
 * list. The draw_ functions build their value again on each call and narrow the action to what
 * their callers need. No dialog state is kept here, so a dialog stays up only as long as its
 * function is called every frame.
 */
#include "ui/dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "imgui.h"
#include "ui/access/dialog_node.h"
#include "ui/controls.h"
#include "ui/dialog_values.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;
constexpr float kAboutGap = 12.0f;
constexpr float kGridColumnGap = 24.0f;

constexpr TextStyle kKeyText{Face::MonoBold, kMonoSize};

struct Shortcut {
  const char* keys;
  const char* description;
};

// Text for the About window only, shown in this order. Nothing here binds a key, so a shortcut
// changed where keys are handled must be changed here by hand.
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

// Two passes: the first finds the widest key text, the second draws the rows with every
// description starting at the same x. With the cursor at 16 and a widest key of 150, descriptions
// start at 16 + 150 + 24 = 190.
void list_grid(FontSet& fonts, const std::vector<DialogRow>& rows) {
  float key_width = 0;
  {
    // CalcTextSize measures in the current font, so the key style must be pushed while measuring;
    // otherwise the column would not fit the bold monospace keys drawn below.
    ScopedFont font(fonts, kKeyText);
    for (const DialogRow& row : rows) key_width = std::max(key_width, ImGui::CalcTextSize(row.keys.c_str()).x);
  }
  // Rows are 6 px apart: the window's vertical item spacing.
  const float left = ImGui::GetCursorPosX();
  for (const DialogRow& row : rows) {
    styled_text(fonts, kKeyText, text_color(), row.keys);
    // SameLine counts its offset from the window's left side, as GetCursorPosX does, so the two
    // can be added directly.
    ImGui::SameLine(left + key_width + kGridColumnGap);
    styled_text(fonts, kBodyText, text_color(), row.description);
  }
}

// Each dialog's fixed identity and the width its text wraps at.
struct Frame {
  // ImGui tells windows apart by name and shows nothing of a name that starts with "##". Each id
  // must stay the same from frame to frame.
  const char* id;
  float width;
};

Frame frame_of(DialogKind kind) {
  switch (kind) {
    case DialogKind::Unsaved: return {"##tintaleaf.unsaved_changes", 430.0f};
    case DialogKind::ChangedFile: return {"##tintaleaf.file_changed", 430.0f};
    case DialogKind::SaveOverChanged: return {"##tintaleaf.overwrite_changed", 430.0f};
    case DialogKind::ReplaceFile: return {"##tintaleaf.replace_file", 440.0f};
    case DialogKind::OpenLink: return {"##tintaleaf.open_link", 440.0f};
    case DialogKind::Recover: return {"##tintaleaf.recovery", 440.0f};
    case DialogKind::About: return {"##tintaleaf.about", 520.0f};
    // These kinds leave the switch and take the last return's id and width. With no default label,
    // a compiler that warns about unhandled enum values can point out a kind added later.
    case DialogKind::Error:
    case DialogKind::Statistics:
    case DialogKind::Preferences:
      break;
  }
  return {"##tintaleaf.error", 440.0f};
}

// A question: its title, the message with what it is about, and its answers.
void question_text(const DialogValue& d, float width, FontSet& fonts, const Palette& palette) {
  styled_text(fonts, kHeadingText, d.alert ? palette.error_color : text_color(), d.title, width);
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text_color(), d.message, width);
  // Detail and note are optional: an empty one is skipped entirely, so it leaves no blank line or
  // item spacing.
  if (!d.detail.empty()) styled_text(fonts, kMonoText, text_color(), d.detail, width);
  if (!d.note.empty()) styled_text(fonts, kBodyText, palette.weak_text, d.note, width);
  vertical_space(kBeforeButtons);
}

// The About window: the name, what it is, and its list of shortcuts.
void about_text(const DialogValue& d, float width, FontSet& fonts, const Palette& palette) {
  // No wrap width is passed, so the name stays on one line whatever the frame's width.
  styled_text(fonts, kHeadingText, text_color(), d.title);
  styled_text(fonts, kBodyText, palette.weak_text, d.message, width);
  vertical_space(kAboutGap);
  styled_text(fonts, kBodyText, text_color(), d.list_title);
  list_grid(fonts, d.list);
  vertical_space(kAboutGap);
}

}  // namespace

std::optional<DialogAction> show_dialog(const DialogValue& d, const DialogInput& input, FontSet& fonts,
                                        const Palette& palette) {
  // Message and detail can carry text from outside, such as file names and link destinations, so
  // the font set is told of them before anything is drawn.
  fonts.require(d.message);
  fonts.require(d.detail);
  const Frame frame = frame_of(d.kind);
  std::optional<int> pressed;
  begin_dialog(frame.id, frame.width);
  access::describe_dialog(d);
  if (d.kind == DialogKind::About)
    about_text(d, frame.width, fonts, palette);
  else
    question_text(d, frame.width, fonts, palette);
  {
    // The row lives in its own scope, so it is destroyed before end_dialog closes the window it
    // draws in.
    DialogButtons buttons(fonts, input, d.default_answer);
    // The loop goes on after a press: a button not submitted would be missing from this frame's
    // row. Should two report a press, the later index is kept.
    for (int i = 0; i < static_cast<int>(d.answers.size()); ++i)
      if (buttons.button(d.answers[static_cast<std::size_t>(i)].label.c_str())) pressed = i;
  }
  end_dialog();
  // A pressed answer comes before Escape. In the unsaved question, index 1 gives
  // DiscardThenContinue even if Escape went down in the same frame.
  return chosen_action(d, pressed, input.escape);
}

DialogValue about_dialog() {
  DialogValue d;
  d.kind = DialogKind::About;
  d.title = "Tintaleaf";
  d.message = "Um editor de Markdown leve para Windows e Linux.";
  d.list_title = "Atalhos de teclado";
  for (const Shortcut& s : kShortcuts) d.list.push_back({s.keys, s.description});
  d.answers = {{"Fechar", DialogAction::CloseAbout}};
  d.on_escape = DialogAction::CloseAbout;
  return d;
}

UnsavedAnswer draw_unsaved_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                  const Palette& palette) {
  // An empty optional equals none of the actions below, so a frame without an answer falls through
  // to None. "Cancelar" and Escape both carry KeepEditing and need no telling apart.
  const std::optional<DialogAction> action = show_dialog(unsaved_changes_dialog(display_name), input, fonts, palette);
  if (action == DialogAction::SaveThenContinue) return UnsavedAnswer::SaveAndContinue;
  if (action == DialogAction::DiscardThenContinue) return UnsavedAnswer::Discard;
  if (action == DialogAction::KeepEditing) return UnsavedAnswer::Cancel;
  return UnsavedAnswer::None;
}

bool draw_error_dialog(std::string_view message, const DialogInput& input, FontSet& fonts, const Palette& palette) {
  // The one button and Escape carry the same action, so it is enough to know that there was one.
  return show_dialog(error_dialog(message), input, fonts, palette).has_value();
}

bool draw_about_dialog(const DialogInput& input, FontSet& fonts, const Palette& palette) {
  return show_dialog(about_dialog(), input, fonts, palette).has_value();
}

}  // namespace tl
