/*
 * Lays a dialog's answers out in one row and reports each as chosen by a click or through the
 * keyboard focus.
 */
#include "ui/dialog_buttons.h"

#include <utility>

#include "ui/controls.h"
#include "ui/text_style.h"

namespace tl {

DialogButtons::DialogButtons(FontSet& fonts, const DialogInput& input, int safe)
    : fonts_(fonts), focus_("##answers", input.keys.value_or(FocusKeys{}), input.keys.has_value(), safe) {}

bool DialogButtons::button(const char* label) {
  if (!std::exchange(first_, false)) ImGui::SameLine();
  bool clicked;
  {
    ScopedFont font(fonts_, kButtonText);
    clicked = labelled_button(label);
  }
  // Called outside the `||` below, so that it runs for a clicked button too.
  const bool pressed = focus_.activated();
  return clicked || pressed;
}

}  // namespace tl
