#include "ui/recovery_dialog.h"

#include <string>

#include "imgui.h"
#include "ui/controls.h"
#include "ui/dialog_buttons.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kWidth = 440.0f;
constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;

}  // namespace

RecoveryAnswer draw_recovery_dialog(std::string_view display_name, std::string_view written,
                                    const DialogInput& input, FontSet& fonts, const Palette&) {
  const std::string message = "O Tintaleaf foi encerrado sem salvar “" + std::string(display_name) +
                              "”. O texto guardado em " + std::string(written) + " pode ser recuperado.";
  fonts.require(message);
  const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
  RecoveryAnswer answer = RecoveryAnswer::None;
  begin_dialog("##tintaleaf.recovery", kWidth);
  styled_text(fonts, kHeadingText, text, "Recuperar texto não salvo");
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text, message, kWidth);
  vertical_space(kBeforeButtons);
  {
    DialogButtons buttons(fonts, input, /*safe=*/0);
    if (buttons.button("Recuperar")) answer = RecoveryAnswer::Recover;
    if (buttons.button("Descartar")) answer = RecoveryAnswer::Discard;
  }
  end_dialog();
  if (answer == RecoveryAnswer::None && input.escape) answer = RecoveryAnswer::Later;
  return answer;
}

}  // namespace tl
