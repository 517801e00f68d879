/*
 * Lays out a question from top to bottom inside a dialog, leaving out the optional texts that are
 * empty, and returns the index of the button used.
 */
#include "ui/question_dialog.h"

#include "imgui.h"
#include "ui/controls.h"
#include "ui/modal_window.h"
#include "ui/text_style.h"

namespace tl {
namespace {

constexpr float kAfterHeading = 6.0f;
constexpr float kBeforeButtons = 14.0f;

}  // namespace

int ask(const Question& q, const DialogInput& input, FontSet& fonts, const Palette& palette) {
  fonts.require(q.message);
  fonts.require(q.detail);
  const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
  // Stays -1 in a frame where neither button is used.
  int answer = -1;
  begin_dialog(q.id, q.width);
  styled_text(fonts, kHeadingText, text, q.heading, q.width);
  vertical_space(kAfterHeading);
  styled_text(fonts, kBodyText, text, q.message, q.width);
  if (!q.detail.empty()) styled_text(fonts, kMonoText, text, q.detail, q.width);
  if (!q.after.empty()) styled_text(fonts, kBodyText, palette.weak_text, q.after, q.width);
  vertical_space(kBeforeButtons);
  {
    // Has a block of its own so that the buttons object is destroyed before end_dialog() ends the
    // window it was made in.
    DialogButtons buttons(fonts, input, q.safe);
    for (int i = 0; i < static_cast<int>(q.answers.size()); ++i)
      if (buttons.button(q.answers[static_cast<std::size_t>(i)])) answer = i;
  }
  end_dialog();
  return answer;
}

}  // namespace tl
