#pragma once
// The Preferences dialog: every preference of the editor as one line of a
// table (a label and its control) that one function draws. The lines are
// values made by the app from its preferences each frame; the dialog keeps
// nothing and reports the one change asked for in the frame, which the app
// applies at once. Tab and Shift+Tab (and the arrows) move along the
// controls, Space or Enter presses the one with the focus, Escape closes.
#include <cstddef>
#include <optional>
#include <span>
#include <string>

#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

enum class PreferenceControl {
  Switch,   // on or off
  Choice,   // one of a few options; each press shows the next
  Stepper,  // a value with "−" and "+"
};

struct PreferenceLine {
  const char* section = nullptr;  // a heading above the line, where a group starts
  bool new_column = false;        // the line starts the second column
  const char* label = "";
  PreferenceControl control = PreferenceControl::Switch;
  bool on = false;     // a switch's state
  std::string value;   // what a choice or a stepper shows
  bool enabled = true;
};

struct PreferenceEdit {
  std::size_t line = 0;
  int step = 1;  // a stepper's "−" is -1; a switch or a choice is always +1
};

struct PreferencesAnswer {
  std::optional<PreferenceEdit> edit;
  bool closed = false;  // "Fechar" or Escape
};

PreferencesAnswer draw_preferences_dialog(std::span<const PreferenceLine> lines, const DialogInput& input,
                                          FontSet& fonts, const Palette& palette);

}  // namespace tl
