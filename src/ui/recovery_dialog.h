#pragma once
// The question asked at start for each text left unsaved by an editor that
// ended without closing (a crash, a power cut, a killed session). Like the
// other dialogs it keeps no state and reports what happened in this frame.
#include <string_view>

#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

// Later: Escape; the text stays where it is and is offered again next time.
enum class RecoveryAnswer { None, Recover, Discard, Later };

// `display_name` is the document's name ("Sem título" without a path),
// `written` when its text was last kept. The focus starts on "Recuperar",
// the safe choice; Escape answers Later, so that no key press throws text away.
RecoveryAnswer draw_recovery_dialog(std::string_view display_name, std::string_view written,
                                    const DialogInput& input, FontSet& fonts, const Palette& palette);

}  // namespace tl
