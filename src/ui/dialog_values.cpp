/*
 * Builds each question as a fresh value: its texts, its answers in button order, the index of the
 * answer focused first and the action Escape stands for. Questions with one answer that acts and
 * one that loses nothing go through a shared helper, which makes the second answer both the
 * focused one and Escape's. The unsaved, recovery and error questions are filled in by hand,
 * because their number of answers, their focus or their Escape action differs. Nothing is kept
 * between calls, so a caller can build the same value anew for every frame and hand it to
 * show_dialog.
 */
#include "ui/dialog_values.h"

#include <string>
#include <utility>

#include "document/path_parts.h"

namespace tl {
namespace {

// The curly quotes are strings rather than chars because each takes three bytes in UTF-8.
std::string quoted(std::string_view name) { return "“" + std::string(name) + "”"; }

// A question with two answers: the first does what was asked, the second
// (focused first, and Escape's) loses nothing.
DialogValue two_answers(DialogKind kind, std::string title, std::string message, DialogAnswer go, DialogAnswer stay) {
  DialogValue d;
  d.kind = kind;
  d.title = std::move(title);
  d.message = std::move(message);
  // Read before `stay` is moved into the answers below. Sharing the action makes Escape and the
  // second button give the caller the same result.
  d.on_escape = stay.action;
  d.answers = {std::move(go), std::move(stay)};
  // Answers count from 0, so 1 is `stay`; swapping the order above would put the focus on the
  // answer that acts.
  d.default_answer = 1;
  return d;
}

}  // namespace

DialogValue unsaved_changes_dialog(std::string_view display_name) {
  DialogValue d;
  d.kind = DialogKind::Unsaved;
  d.title = "Alterações não salvas";
  d.message = "O documento " + quoted(display_name) + " tem alterações que serão perdidas se você continuar.";
  d.answers = {{"Salvar e continuar", DialogAction::SaveThenContinue},
               {"Descartar", DialogAction::DiscardThenContinue},
               {"Cancelar", DialogAction::KeepEditing}};
  // Index 2 is "Cancelar". An answer added or removed before it must move this number too.
  d.default_answer = 2;
  d.on_escape = DialogAction::KeepEditing;
  return d;
}

DialogValue changed_file_dialog(std::string_view display_name) {
  return two_answers(DialogKind::ChangedFile, "O arquivo foi alterado por outro programa",
                     "Outro programa alterou " + quoted(display_name) +
                         " no disco, e o documento tem alterações não salvas. “Recarregar” troca o seu texto pelo do "
                         "disco; “Manter o meu” conserva o seu texto, e salvar substituirá o do disco.",
                     {"Recarregar", DialogAction::ReloadFromDisk}, {"Manter o meu", DialogAction::KeepMine});
}

DialogValue save_over_changed_dialog(std::string_view display_name) {
  return two_answers(DialogKind::SaveOverChanged, "Substituir as alterações do outro programa?",
                     "Outro programa alterou " + quoted(display_name) +
                         " depois que você o abriu ou salvou. Salvar agora substitui essas alterações pelo seu texto.",
                     {"Salvar mesmo assim", DialogAction::SaveAnyway}, {"Cancelar", DialogAction::DontSave});
}

DialogValue replace_file_dialog(std::string_view path) {
  // A path without a file name part is quoted whole, so the question still names something.
  const std::string name = path::display(path::file_name(path).value_or(path));
  const std::string folder = path::display(path::parent(path).value_or(std::string()));
  std::string message = "Já existe um arquivo chamado " + quoted(name);
  // Without a parent folder the clause is left out rather than quoting nothing. Name a.md in
  // folder docs reads "chamado “a.md” em “docs”"; without the folder it ends after “a.md”.
  if (!folder.empty()) message += " em " + quoted(folder);
  message += ". Se você substituí-lo, o conteúdo atual dele será perdido.";
  return two_answers(DialogKind::ReplaceFile, "Substituir arquivo?", std::move(message),
                     {"Substituir", DialogAction::ReplaceFile}, {"Cancelar", DialogAction::KeepFile});
}

DialogValue open_link_dialog(std::string_view destination) {
  DialogValue d = two_answers(DialogKind::OpenLink, "Abrir link?",
                              "Este link será aberto pelo programa que o sistema usa para ele:",
                              {"Abrir", DialogAction::OpenLink}, {"Cancelar", DialogAction::DontOpenLink});
  // Kept apart from the message so that the drawing can set it in the monospace style, on lines of
  // its own.
  d.detail = destination;
  d.note = "Abra apenas links em que você confia.";
  return d;
}

DialogValue recover_dialog(std::string_view display_name, std::string_view written) {
  DialogValue d;
  d.kind = DialogKind::Recover;
  d.title = "Recuperar texto não salvo";
  d.message = "O Tintaleaf foi encerrado sem salvar " + quoted(display_name) + ". O texto guardado em " +
              std::string(written) + " pode ser recuperado.";
  d.answers = {{"Recuperar", DialogAction::Recover}, {"Descartar", DialogAction::DiscardRecovered}};
  d.default_answer = 0;
  // An action that no button carries: the caller has three outcomes to handle here, not two.
  d.on_escape = DialogAction::RecoverLater;
  return d;
}

DialogValue error_dialog(std::string_view message) {
  DialogValue d;
  d.kind = DialogKind::Error;
  d.title = "Algo deu errado";
  d.message = message;
  d.answers = {{"Fechar", DialogAction::CloseError}};
  d.on_escape = DialogAction::CloseError;
  // Makes the drawing use the palette's error colour for the title.
  d.alert = true;
  return d;
}

}  // namespace tl
