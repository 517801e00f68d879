#pragma once
// The two questions about changes another program made to the open file:
// whether to reload a document with unsaved changes, and whether to save over
// the other program's changes. Like the other dialogs they keep no state,
// report what happened in this frame, and answer Escape with the choice that
// loses nothing.
#include <string_view>

#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

enum class ChangedFileAnswer { None, Reload, KeepMine };

// "Recarregar" or "Manter o meu" clicked in this frame; without a click,
// KeepMine when Escape was pressed; otherwise None.
ChangedFileAnswer draw_changed_file_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                           const Palette& palette);

enum class OverwriteAnswer { None, SaveAnyway, Cancel };

// "Salvar mesmo assim" or "Cancelar" clicked in this frame; without a click,
// Cancel when Escape was pressed; otherwise None.
OverwriteAnswer draw_overwrite_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                      const Palette& palette);

}  // namespace tl
