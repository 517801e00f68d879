#include "ui/outside_change_dialogs.h"

#include <string>

#include "imgui.h"
#include "ui/controls.h"
#include "ui/dialog_buttons.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kWidth = 430.0f;
constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;

ImU32 text_color() { return ImGui::GetColorU32(ImGuiCol_Text); }

void question(FontSet& fonts, const char* id, const char* heading, const std::string& message) {
  fonts.require(message);
  begin_dialog(id, kWidth);
  styled_text(fonts, kHeadingText, text_color(), heading, kWidth);
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text_color(), message, kWidth);
  vertical_space(kBeforeButtons);
}

std::string quoted(std::string_view name) { return "“" + std::string(name) + "”"; }

}  // namespace

ChangedFileAnswer draw_changed_file_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                           const Palette&) {
  question(fonts, "##tintaleaf.file_changed", "O arquivo foi alterado por outro programa",
           "Outro programa alterou " + quoted(display_name) +
               " no disco, e o documento tem alterações não salvas. “Recarregar” troca o seu texto pelo do "
               "disco; “Manter o meu” conserva o seu texto, e salvar substituirá o do disco.");
  ChangedFileAnswer answer = ChangedFileAnswer::None;
  {
    DialogButtons buttons(fonts, input, /*safe=*/1);
    if (buttons.button("Recarregar")) answer = ChangedFileAnswer::Reload;
    if (buttons.button("Manter o meu")) answer = ChangedFileAnswer::KeepMine;
  }
  end_dialog();
  if (answer == ChangedFileAnswer::None && input.escape) answer = ChangedFileAnswer::KeepMine;
  return answer;
}

OverwriteAnswer draw_overwrite_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                      const Palette&) {
  question(fonts, "##tintaleaf.overwrite_changed", "Substituir as alterações do outro programa?",
           "Outro programa alterou " + quoted(display_name) +
               " depois que você o abriu ou salvou. Salvar agora substitui essas alterações pelo seu texto.");
  OverwriteAnswer answer = OverwriteAnswer::None;
  {
    DialogButtons buttons(fonts, input, /*safe=*/1);
    if (buttons.button("Salvar mesmo assim")) answer = OverwriteAnswer::SaveAnyway;
    if (buttons.button("Cancelar")) answer = OverwriteAnswer::Cancel;
  }
  end_dialog();
  if (answer == OverwriteAnswer::None && input.escape) answer = OverwriteAnswer::Cancel;
  return answer;
}

}  // namespace tl
