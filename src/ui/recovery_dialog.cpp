/*
 * Asks through ask() whether kept text is to be restored, and turns the button index or Escape
 * into an answer.
 */
#include "ui/recovery_dialog.h"

#include <string>

#include "ui/question_dialog.h"

namespace tl {

RecoveryAnswer draw_recovery_dialog(std::string_view display_name, std::string_view written,
                                    const DialogInput& input, FontSet& fonts, const Palette& palette) {
  // .safe is 0 here, unlike the default of 1, because the first answer is the one that keeps the
  // text.
  const int answer = ask({.id = "##tintaleaf.recovery",
                          .heading = "Recuperar texto não salvo",
                          .message = "O Tintaleaf foi encerrado sem salvar “" + std::string(display_name) +
                                     "”. O texto guardado em " + std::string(written) + " pode ser recuperado.",
                          .answers = {"Recuperar", "Descartar"},
                          .safe = 0},
                         input, fonts, palette);
  if (answer == 0) return RecoveryAnswer::Recover;
  if (answer == 1) return RecoveryAnswer::Discard;
  // Reached only without a button, so a button wins over Escape.
  return input.escape ? RecoveryAnswer::Later : RecoveryAnswer::None;
}

}  // namespace tl
