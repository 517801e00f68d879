#pragma once
// The three dialogs: the unsaved-changes question, the error window and the
// About and shortcuts window. Each one is shown on every frame its function
// is called, keeps no state of its own and reports what happened in this
// frame; the caller acts on the answer. They may be open together; draw them
// in the order unsaved changes, error, About, the later ones on top.
//
// `input.escape` is whether the Escape key was pressed in this frame, read
// from the frame's raw key events and not consumed, so that one press answers
// every open dialog; the navigation keys go to the dialog on top.
#include <string_view>

#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

enum class UnsavedAnswer { None, SaveAndContinue, Discard, Cancel };

// The button clicked in this frame; without one, Cancel when Escape was
// pressed; otherwise None.
UnsavedAnswer draw_unsaved_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                  const Palette& palette);

// True when "Fechar" was clicked or Escape pressed in this frame.
bool draw_error_dialog(std::string_view message, const DialogInput& input, FontSet& fonts, const Palette& palette);

// True when "Fechar" was clicked or Escape pressed in this frame.
bool draw_about_dialog(const DialogInput& input, FontSet& fonts, const Palette& palette);

}  // namespace tl
