/*
 * Words two questions for ask() and turns the index it returns into an enum: 0 is the first
 * answer, 1 the second, -1 none yet. Both leave Question::safe at its default of 1, so the answer
 * focused first is the same one that Escape gives.
 */
#include "ui/outside_change_dialogs.h"

#include <string>

#include "ui/question_dialog.h"

namespace tl {
namespace {

constexpr float kWidth = 430.0f;

std::string quoted(std::string_view name) { return "“" + std::string(name) + "”"; }

}  // namespace

ChangedFileAnswer draw_changed_file_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                           const Palette& palette) {
  const int answer =
      ask({.id = "##tintaleaf.file_changed",
           .heading = "O arquivo foi alterado por outro programa",
           .message = "Outro programa alterou " + quoted(display_name) +
                      " no disco, e o documento tem alterações não salvas. “Recarregar” troca o seu texto pelo do "
                      "disco; “Manter o meu” conserva o seu texto, e salvar substituirá o do disco.",
           .answers = {"Recarregar", "Manter o meu"},
           .width = kWidth},
          input, fonts, palette);
  // Tested before Escape, so the first button wins if both happen in one frame.
  if (answer == 0) return ChangedFileAnswer::Reload;
  if (answer == 1 || input.escape) return ChangedFileAnswer::KeepMine;
  return ChangedFileAnswer::None;
}

OverwriteAnswer draw_overwrite_dialog(std::string_view display_name, const DialogInput& input, FontSet& fonts,
                                      const Palette& palette) {
  const int answer =
      ask({.id = "##tintaleaf.overwrite_changed",
           .heading = "Substituir as alterações do outro programa?",
           .message = "Outro programa alterou " + quoted(display_name) +
                      " depois que você o abriu ou salvou. Salvar agora substitui essas alterações pelo seu texto.",
           .answers = {"Salvar mesmo assim", "Cancelar"},
           .width = kWidth},
          input, fonts, palette);
  // The indices follow the order of .answers above. Swapping the labels means swapping these tests
  // and changing .safe, or a cancel would save.
  if (answer == 0) return OverwriteAnswer::SaveAnyway;
  if (answer == 1 || input.escape) return OverwriteAnswer::Cancel;
  return OverwriteAnswer::None;
}

}  // namespace tl
