#pragma once
// The answers of a dialog: one row of buttons that the pointer and the
// keyboard both reach. The dialog on top holds the keyboard: Tab, Shift+Tab
// and the arrows move the focus along the row, Enter and Space press the
// focused button, and a dialog opens with the focus on its safe answer.
#include <optional>

#include "look/font_set.h"
#include "ui/key_focus.h"

namespace tl {

// What a dialog reads from the frame's input.
struct DialogInput {
  bool escape = false;             // Escape pressed in this frame; every open dialog sees it
  std::optional<FocusKeys> keys;   // present for the dialog on top only
};

class DialogButtons {
 public:
  // `safe` is the index of the answer that loses nothing.
  DialogButtons(FontSet& fonts, const DialogInput& input, int safe);
  // Draws the next button of the row; true when it was clicked or pressed
  // from the keyboard in this frame.
  bool button(const char* label);

 private:
  FontSet& fonts_;
  FocusRow focus_;
  bool first_ = true;
};

}  // namespace tl
