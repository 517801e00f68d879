/*
 * Words two questions, passes them to ask() and turns the index of the answer into a Confirmation.
 * Both list the confirming answer first and "Cancelar" second, the order confirmation() relies on.
 * Nothing is kept between calls.
 */
#include "ui/confirm_dialogs.h"

#include <string>

#include "document/path_parts.h"
#include "ui/question_dialog.h"

namespace tl {
namespace {

// Answer 0 is tested first, so it wins over an Escape in the same frame. Escape declines without
// an answer being chosen, and None means that the question still stands.
Confirmation confirmation(int answer, const DialogInput& input) {
  if (answer == 0) return Confirmation::Confirm;
  if (answer == 1 || input.escape) return Confirmation::Decline;
  return Confirmation::None;
}

}  // namespace

Confirmation draw_link_dialog(std::string_view destination, const DialogInput& input, FontSet& fonts,
                              const Palette& palette) {
  return confirmation(ask({.id = "##tintaleaf.open_link",
                           .heading = "Abrir link?",
                           .message = "Este link será aberto pelo programa que o sistema usa para ele:",
                           .detail = destination,
                           .after = "Abra apenas links em que você confia.",
                           .answers = {"Abrir", "Cancelar"}},
                          input, fonts, palette),
                      input);
}

Confirmation draw_replace_dialog(std::string_view path, const DialogInput& input, FontSet& fonts, const Palette& palette) {
  // When file_name() yields nothing, the whole path stands in for the name.
  const std::string name = path::display(path::file_name(path).value_or(path));
  const std::string folder = path::display(path::parent(path).value_or(std::string()));
  std::string message = "Já existe um arquivo chamado “" + name + "”";
  // Without a folder the phrase is left out, as it would quote an empty name.
  if (!folder.empty()) message += " em “" + folder + "”";
  message += ". Se você substituí-lo, o conteúdo atual dele será perdido.";
  return confirmation(ask({.id = "##tintaleaf.replace_file",
                           .heading = "Substituir arquivo?",
                           .message = std::move(message),
                           .answers = {"Substituir", "Cancelar"}},
                          input, fonts, palette),
                      input);
}

}  // namespace tl
