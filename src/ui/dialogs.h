#pragma once
// The window's questions drawn from their values (contracts/dialog_value.h):
// one function draws any of them, reads its keys and reports the action the
// frame chose. Each is shown on every frame the function is called and keeps
// no state of its own beyond the keyboard focus of its row of answers; the
// caller carries the action out. They may be open together: drawn in the
// order of DialogKind, the later ones on top.
//
// `input.escape` is whether the Escape key was pressed in this frame, read
// from the frame's raw key events and not consumed, so that one press answers
// every open dialog; the navigation keys go to the dialog on top.
#include <optional>
#include <string_view>

#include "contracts/dialog_value.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "ui/dialog_buttons.h"

namespace tl {

// Draws `dialog`; the action of the answer clicked or pressed in this frame,
// or, without one, its Escape action when Escape was pressed; otherwise none.
std::optional<DialogAction> show_dialog(const DialogValue& dialog, const DialogInput& input, FontSet& fonts,
                                        const Palette& palette);

// "Tintaleaf", what it is, and its keyboard shortcuts; closed by "Fechar" or Escape.
DialogValue about_dialog();

enum class UnsavedAnswer { None, SaveAndContinue, Discard, Cancel };

// The unsaved-changes question of ui/dialog_values.h, drawn: the button
// clicked in this frame; without one, Cancel when Escape was pressed;
// otherwise None.
UnsavedAnswer draw_unsaved_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                  const Palette& palette);

// True when "Fechar" was clicked or Escape pressed in this frame.
bool draw_error_dialog(std::string_view message, const DialogInput& input, FontSet& fonts, const Palette& palette);

// True when "Fechar" was clicked or Escape pressed in this frame.
bool draw_about_dialog(const DialogInput& input, FontSet& fonts, const Palette& palette);

}  // namespace tl
