#include "ui/confirm_dialogs.h"

#include <string>

#include "document/path_parts.h"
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

struct Question {
  const char* id;
  const char* heading;
  std::string message;
  std::string_view detail;  // shown in monospace below the message when not empty
  std::string_view after;   // a closing line, when not empty
  const char* confirm;
};

ImU32 text_color() { return ImGui::GetColorU32(ImGuiCol_Text); }

Confirmation ask(const Question& q, const DialogInput& input, FontSet& fonts, const Palette& palette) {
  fonts.require(q.message);
  fonts.require(q.detail);
  Confirmation answer = Confirmation::None;
  begin_dialog(q.id, kWidth);
  styled_text(fonts, kHeadingText, text_color(), q.heading);
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text_color(), q.message, kWidth);
  if (!q.detail.empty()) styled_text(fonts, kMonoText, text_color(), q.detail, kWidth);
  if (!q.after.empty()) styled_text(fonts, kBodyText, palette.weak_text, q.after, kWidth);
  vertical_space(kBeforeButtons);
  {
    DialogButtons buttons(fonts, input, /*safe=*/1);
    if (buttons.button(q.confirm)) answer = Confirmation::Confirm;
    if (buttons.button("Cancelar")) answer = Confirmation::Decline;
  }
  end_dialog();
  if (answer == Confirmation::None && input.escape) answer = Confirmation::Decline;
  return answer;
}

}  // namespace

Confirmation draw_link_dialog(std::string_view destination, const DialogInput& input, FontSet& fonts,
                              const Palette& palette) {
  return ask({.id = "##tintaleaf.open_link",
              .heading = "Abrir link?",
              .message = "Este link será aberto pelo programa que o sistema usa para ele:",
              .detail = destination,
              .after = "Abra apenas links em que você confia.",
              .confirm = "Abrir"},
             input, fonts, palette);
}

Confirmation draw_replace_dialog(std::string_view path, const DialogInput& input, FontSet& fonts, const Palette& palette) {
  const std::string name = path::display(path::file_name(path).value_or(path));
  const std::string folder = path::display(path::parent(path).value_or(std::string()));
  std::string message = "Já existe um arquivo chamado “" + name + "”";
  if (!folder.empty()) message += " em “" + folder + "”";
  message += ". Se você substituí-lo, o conteúdo atual dele será perdido.";
  return ask({.id = "##tintaleaf.replace_file",
              .heading = "Substituir arquivo?",
              .message = std::move(message),
              .confirm = "Substituir"},
             input, fonts, palette);
}

}  // namespace tl
