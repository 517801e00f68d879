#pragma once
// Two questions the editor asks before doing something it cannot undo: handing
// a link to another program, and replacing a file that the save dialog did not
// ask about. Like the other dialogs (ui/dialogs.h) each is shown on every frame
// its function is called, keeps no state and reports what happened in this
// frame. The safe answer is the default: Escape, like "Cancelar", declines.
#include <string_view>

#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

enum class Confirmation { None, Confirm, Decline };

// "Abrir link?", showing `destination` in full; Confirm is "Abrir".
Confirmation draw_link_dialog(std::string_view destination, const DialogInput& input, FontSet& fonts,
                              const Palette& palette);

// "Substituir arquivo?" about the file at `path` (shown as text); Confirm is
// "Substituir".
Confirmation draw_replace_dialog(std::string_view path, const DialogInput& input, FontSet& fonts, const Palette& palette);

}  // namespace tl
