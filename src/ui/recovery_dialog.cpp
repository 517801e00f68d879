#include "ui/recovery_dialog.h"

#include <string>
#include <variant>

#include "imgui.h"
#include "ui/controls.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kWidth = 440.0f;
constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;

bool pressed(const std::vector<InputEvent>& events, Key a, Key b) {
  for (const InputEvent& e : events)
    if (auto k = std::get_if<KeyPress>(&e); k && (k->key == a || k->key == b)) return true;
  return false;
}

bool dialog_button(FontSet& fonts, const char* label) {
  ScopedFont font(fonts, kButtonText);
  return labelled_button(label);
}

}  // namespace

RecoveryAnswer draw_recovery_dialog(std::string_view display_name, std::string_view written,
                                    const std::vector<InputEvent>& events, FontSet& fonts, const Palette&) {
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
  if (dialog_button(fonts, "Recuperar")) answer = RecoveryAnswer::Recover;
  ImGui::SameLine();
  if (dialog_button(fonts, "Descartar")) answer = RecoveryAnswer::Discard;
  end_dialog();
  if (answer != RecoveryAnswer::None) return answer;
  if (pressed(events, Key::Enter, Key::KeypadEnter)) return RecoveryAnswer::Recover;
  if (pressed(events, Key::Escape, Key::Escape)) return RecoveryAnswer::Later;
  return RecoveryAnswer::None;
}

}  // namespace tl
