#pragma once
// The editor's two-answer questions (replacing a file, opening a link, a file
// changed on disk, text left unsaved) share one look: a heading, a message,
// and a row of answers that the keyboard reaches (dialog_buttons.h).
#include <array>
#include <string>
#include <string_view>

#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

struct Question {
  const char* id;            // the dialog's fixed identity
  const char* heading;
  std::string message;
  std::string_view detail;   // shown in monospace below the message, when not empty
  std::string_view after;    // a closing line in the weak colour, when not empty
  std::array<const char*, 2> answers;
  int safe = 1;              // the answer that loses nothing: focused first
  float width = 440.0f;
};

// The index of the answer clicked or pressed in this frame, or -1. Escape is
// the caller's to read from `input`: not every question answers it the same.
int ask(const Question& question, const DialogInput& input, FontSet& fonts, const Palette& palette);

}  // namespace tl
