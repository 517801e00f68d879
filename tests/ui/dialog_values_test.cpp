// The window's questions as values: what each one says, which answers it
// offers, where the keyboard starts and what Escape does.
#include "ui/dialog_values.h"

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ui/dialogs.h"

namespace tl::test {
namespace {

// Flattens the answers to their labels in button order, so one comparison checks the number, the
// wording and the order together.
std::vector<std::string> labels(const DialogValue& d) {
  std::vector<std::string> out;
  for (const DialogAnswer& a : d.answers) out.push_back(a.label);
  return out;
}

// Keeps the same order as labels(), so entry i here is what the button at entry i there does.
std::vector<DialogAction> actions(const DialogValue& d) {
  std::vector<DialogAction> out;
  for (const DialogAnswer& a : d.answers) out.push_back(a.action);
  return out;
}

TEST(DialogValues, EachQuestionSaysWhatItIsAboutAndWhatItsAnswersDo) {
  using A = DialogAction;
  struct Row {
    DialogValue value;
    DialogKind kind;
    std::string title, message, detail, note;
    std::vector<std::string> answers;
    std::vector<DialogAction> does;
    std::string focused_first;
    // Empty when no button carries the Escape action. In the recover row the buttons do Recover
    // and DiscardRecovered while Escape does RecoverLater, so there is no label to name.
    std::optional<std::string> safe;  // the button Escape stands for
    DialogAction escape;
    // Left out by the rows that expect a plain question; the error row alone sets it.
    bool alert = false;
  };
  // Each row calls the function that makes the dialog and lists every part expected of it. The
  // texts are compared whole, so a change of wording has to be made here as well.
  const Row rows[] = {
      {unsaved_changes_dialog("Sem título"), DialogKind::Unsaved, "Alterações não salvas",
       "O documento “Sem título” tem alterações que serão perdidas se você continuar.", "", "",
       {"Salvar e continuar", "Descartar", "Cancelar"},
       {A::SaveThenContinue, A::DiscardThenContinue, A::KeepEditing}, "Cancelar", "Cancelar", A::KeepEditing},
      {changed_file_dialog("notas.md"), DialogKind::ChangedFile, "O arquivo foi alterado por outro programa",
       "Outro programa alterou “notas.md” no disco, e o documento tem alterações não salvas. “Recarregar” troca o "
       "seu texto pelo do disco; “Manter o meu” conserva o seu texto, e salvar substituirá o do disco.",
       "", "", {"Recarregar", "Manter o meu"}, {A::ReloadFromDisk, A::KeepMine}, "Manter o meu", "Manter o meu",
       A::KeepMine},
      {save_over_changed_dialog("notas.md"), DialogKind::SaveOverChanged,
       "Substituir as alterações do outro programa?",
       "Outro programa alterou “notas.md” depois que você o abriu ou salvou. Salvar agora substitui essas "
       "alterações pelo seu texto.",
       "", "", {"Salvar mesmo assim", "Cancelar"}, {A::SaveAnyway, A::DontSave}, "Cancelar", "Cancelar",
       A::DontSave},
      {replace_file_dialog("/home/ana/textos/notas.md"), DialogKind::ReplaceFile, "Substituir arquivo?",
       "Já existe um arquivo chamado “notas.md” em “/home/ana/textos”. Se você substituí-lo, o conteúdo atual "
       "dele será perdido.",
       "", "", {"Substituir", "Cancelar"}, {A::ReplaceFile, A::KeepFile}, "Cancelar", "Cancelar", A::KeepFile},
      // A name in the working folder has no folder to name; bytes that are
      // not UTF-8 are shown, not passed on.
      {replace_file_dialog("nota\xff.md"), DialogKind::ReplaceFile, "Substituir arquivo?",
       "Já existe um arquivo chamado “nota\uFFFD.md”. Se você substituí-lo, o conteúdo atual dele será perdido.", "",
       "", {"Substituir", "Cancelar"}, {A::ReplaceFile, A::KeepFile}, "Cancelar", "Cancelar", A::KeepFile},
      {open_link_dialog("smb://servidor/pasta/"), DialogKind::OpenLink, "Abrir link?",
       "Este link será aberto pelo programa que o sistema usa para ele:", "smb://servidor/pasta/",
       "Abra apenas links em que você confia.", {"Abrir", "Cancelar"}, {A::OpenLink, A::DontOpenLink}, "Cancelar",
       "Cancelar", A::DontOpenLink},
      // Escape only puts the question off: no button stands for it, and the
      // focus starts on the answer that keeps the text.
      {recover_dialog("notas.md", "hoje às 10:04"), DialogKind::Recover, "Recuperar texto não salvo",
       "O Tintaleaf foi encerrado sem salvar “notas.md”. O texto guardado em hoje às 10:04 pode ser recuperado.", "",
       "", {"Recuperar", "Descartar"}, {A::Recover, A::DiscardRecovered}, "Recuperar", std::nullopt,
       A::RecoverLater},
      {error_dialog("Não foi possível salvar “/tmp/x.md”.\n\nPermissão negada"), DialogKind::Error,
       "Algo deu errado", "Não foi possível salvar “/tmp/x.md”.\n\nPermissão negada", "", "", {"Fechar"},
       {A::CloseError}, "Fechar", "Fechar", A::CloseError, true},
      {about_dialog(), DialogKind::About, "Tintaleaf", "Um editor de Markdown leve para Windows e Linux.", "", "",
       {"Fechar"}, {A::CloseAbout}, "Fechar", "Fechar", A::CloseAbout},
  };
  for (const Row& r : rows) {
    const DialogValue& d = r.value;
    SCOPED_TRACE(r.title);
    EXPECT_EQ(d.kind, r.kind);
    EXPECT_EQ(d.title, r.title);
    EXPECT_EQ(d.message, r.message);
    EXPECT_EQ(d.detail, r.detail);
    EXPECT_EQ(d.note, r.note);
    EXPECT_EQ(labels(d), r.answers);
    EXPECT_EQ(actions(d), r.does);
    // These two checks stop the test before the index is used: a negative value cast to
    // std::size_t would become a huge index and read outside the answers.
    ASSERT_GE(d.default_answer, 0);
    ASSERT_LT(d.default_answer, static_cast<int>(d.answers.size()));
    EXPECT_EQ(d.answers[static_cast<std::size_t>(d.default_answer)].label, r.focused_first);
    // safe_answer() gives an index, which is turned into its label so that a row can name the
    // button. For the unsaved question the index has to be 2, "Cancelar", the button whose action
    // equals on_escape.
    const std::optional<int> safe = safe_answer(d);
    EXPECT_EQ(safe ? std::optional(d.answers[static_cast<std::size_t>(*safe)].label) : std::nullopt, r.safe);
    EXPECT_EQ(d.on_escape, r.escape);
    EXPECT_EQ(d.alert, r.alert);
  }
}

TEST(DialogValues, AboutListsEveryShortcutUnderItsCaption) {
  const DialogValue about = about_dialog();
  EXPECT_EQ(about.list_title, "Atalhos de teclado");
  // Has to stop the test here, since front() on an empty vector is undefined.
  ASSERT_FALSE(about.list.empty());
  EXPECT_EQ(about.list.front().keys, "Ctrl+N");
  EXPECT_EQ(about.list.front().description, "Novo documento");
  // A row with either half missing fails, and the message shows its keys, which are blank when the
  // keys are the missing half.
  for (const DialogRow& row : about.list) EXPECT_FALSE(row.keys.empty() || row.description.empty()) << row.keys;
  // Only the About window has a list.
  EXPECT_TRUE(error_dialog("x").list.empty());
}

TEST(DialogValues, APressedAnswerWinsOverEscapeAndNothingAnswersItself) {
  // Both dialogs are named locals because the rows hold pointers to them; they must outlive the
  // loop at the end.
  const DialogValue unsaved = unsaved_changes_dialog("Sem título");
  const DialogValue recover = recover_dialog("notas.md", "ontem");
  struct Row {
    const DialogValue* dialog;
    // An index into the dialog's answers, or empty when no button was pressed in the frame.
    std::optional<int> pressed;
    bool escape;
    std::optional<DialogAction> chosen;
  };
  // An index outside the answers counts as no press. The unsaved question has answers 0 to 2, so 3
  // without Escape chooses nothing, and -1 with Escape falls through to KeepEditing. A valid press
  // is looked at first: 1 together with Escape gives DiscardThenContinue.
  const Row rows[] = {
      {&unsaved, std::nullopt, false, std::nullopt},
      {&unsaved, 0, false, DialogAction::SaveThenContinue},
      {&unsaved, 1, true, DialogAction::DiscardThenContinue},  // a click in the frame of an Escape
      {&unsaved, std::nullopt, true, DialogAction::KeepEditing},
      {&unsaved, 3, false, std::nullopt},  // no such answer
      {&unsaved, -1, true, DialogAction::KeepEditing},
      {&recover, std::nullopt, true, DialogAction::RecoverLater},
      {&recover, 1, false, DialogAction::DiscardRecovered},
  };
  // The -9 is used only in the failure message, where it tells a row without a press from the row
  // that presses -1.
  for (const Row& r : rows)
    EXPECT_EQ(chosen_action(*r.dialog, r.pressed, r.escape), r.chosen)
        << r.dialog->title << " " << r.pressed.value_or(-9) << " " << r.escape;
}

}  // namespace
}  // namespace tl::test
