// The unsaved-changes guard and its dialog, through whole frames.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// A harness with a dirty untitled document.
struct Dirty : AppHarness {
  // The first frame does the startup, so the typing comes after it. The text stays untitled, which
  // means that saving it asks for a name.
  Dirty() {
    frame();
    type("texto");
  }
};

TEST(Guard, CleanNewHappensAtOnce) {
  AppHarness h;
  h.frame();
  h.press(Key::N, true);
  EXPECT_FALSE(h.app().pending_action);
  EXPECT_EQ(h.app().status_text, "Novo documento criado");
}

TEST(Guard, DirtyNewAsksAndCancelOrEscapeChangesNothing) {
  // Both ways out have to do the same: drop the waiting action and leave the text alone.
  for (bool escape : {false, true}) {
    Dirty h;
    h.press(Key::N, true);
    ASSERT_TRUE(h.app().pending_action);
    // The command ran after the dialogs of its own frame were drawn, so the question is first seen
    // in this one.
    h.frame();
    EXPECT_NE(h.log().find("Alterações não salvas"), nullptr);
    EXPECT_NE(h.log().find("O documento “Sem título” tem alterações que serão perdidas se você continuar."), nullptr);
    if (escape)
      h.press(Key::Escape);
    else
      ASSERT_TRUE(h.click("Cancelar"));
    EXPECT_FALSE(h.app().pending_action);
    EXPECT_EQ(h.app().buffer.text(), "texto");
  }
}

TEST(Guard, DiscardPerformsTheAction) {
  Dirty h;
  h.press(Key::N, true);
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  // No further frame is needed: the click has already carried out the action that was waiting.
  EXPECT_EQ(h.app().buffer.text(), "");
  EXPECT_FALSE(h.app().pending_action);
}

TEST(Guard, OpenAsksForTheFileFirstAndCancellingShowsNothing) {
  Dirty h;
  // An empty answer stands for a cancelled dialog. With no file chosen there is nothing to lose,
  // so the question about unsaved changes never comes up.
  h.dialogs.open_answers.push_back(std::nullopt);
  h.press(Key::O, true);
  EXPECT_EQ(h.dialogs.open_requests.size(), 1u);
  EXPECT_EQ(h.dialogs.open_requests[0].title, "Abrir arquivo Markdown");
  EXPECT_FALSE(h.app().pending_action);
}

TEST(Guard, SaveAndContinueWithACancelledSaveDialogKeepsAsking) {
  Dirty h;
  h.press(Key::N, true);
  h.frame();
  // Queued before the click, because the save dialog is answered while the click is handled.
  h.dialogs.save_answers.push_back(std::nullopt);
  ASSERT_TRUE(h.click("Salvar e continuar"));
  EXPECT_EQ(h.dialogs.save_requests.size(), 1u);
  EXPECT_EQ(h.dialogs.save_requests[0].suggested_name, "sem-titulo.md");
  // A save that did not happen must not let the waiting action go on, or the text would be lost.
  // The question stays open for another answer.
  EXPECT_TRUE(h.app().pending_action);
  EXPECT_EQ(h.app().buffer.text(), "texto");
}

TEST(Guard, SaveAndContinueWithAFailingWriteShowsBothDialogsAndOneEscapeClosesBoth) {
  Dirty h;
  TempDir dir;
  // A folder with something in it stands at the chosen path, so the dialog succeeds and the write
  // itself fails.
  std::filesystem::create_directories(dir / "taken.md/inside");
  h.press(Key::N, true);
  h.frame();
  h.dialogs.save_answers.push_back(dir / "taken.md");
  ASSERT_TRUE(h.click("Salvar e continuar"));
  EXPECT_TRUE(h.app().pending_action);
  ASSERT_TRUE(h.app().error_message);
  h.frame();
  EXPECT_NE(h.log().find("Algo deu errado"), nullptr);
  EXPECT_NE(h.log().find("Alterações não salvas"), nullptr);
  // The failed save left two dialogs open, the error and the question. One Escape answers both,
  // and the action is given up with the text intact.
  h.press(Key::Escape);
  EXPECT_FALSE(h.app().pending_action);
  EXPECT_FALSE(h.app().error_message);
  EXPECT_EQ(h.app().buffer.text(), "texto");
}

TEST(Guard, SaveAndContinueForOpenSavesThenOpens) {
  Dirty h;
  TempDir dir;
  std::string other = dir.write("outro.md", "# outro\n");
  // The file to open is chosen before the question is asked, and is kept with the waiting action
  // until the save has succeeded.
  h.dialogs.open_answers.push_back(other);
  h.press(Key::O, true);
  h.frame();
  h.dialogs.save_answers.push_back(dir / "salvo");
  ASSERT_TRUE(h.click("Salvar e continuar"));
  EXPECT_EQ(read_file(dir / "salvo.md"), "texto");
  EXPECT_EQ(h.app().buffer.text(), "# outro\n");
  // The open runs last, so its message replaces the one from the save.
  EXPECT_EQ(h.app().status_text, "Aberto: outro.md");
}

TEST(Guard, CloseRequestOfADirtyDocumentAsksAndDiscardCloses) {
  Dirty h;
  h.request_close();
  EXPECT_EQ(h.window.cancels, 1);
  EXPECT_TRUE(std::holds_alternative<pending::Quit>(*h.app().pending_action));
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  EXPECT_TRUE(h.app().close_confirmed);
  EXPECT_EQ(h.window.closes, 1);
  // Discarding for a close leaves the text as it is, still dirty. The confirmed flag is what lets
  // this second request through; without it the question would come back each time.
  h.request_close();
  EXPECT_EQ(h.window.cancels, 1) << "once confirmed, a close is not intercepted";
}

TEST(Guard, CloseRequestOfACleanDocumentIsLetThrough) {
  AppHarness h;
  h.frame();
  h.request_close();
  EXPECT_EQ(h.window.cancels, 0);
  EXPECT_FALSE(h.app().pending_action);
}

TEST(Guard, CloseRequestReplacesAPendingNew) {
  Dirty h;
  h.press(Key::N, true);
  // Only one action can wait at a time, so the close takes the place of New and the answer below
  // applies to the close alone.
  h.request_close();
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  EXPECT_TRUE(h.app().close_confirmed);
  EXPECT_EQ(h.app().buffer.text(), "texto") << "the window closes instead of starting a new document";
}

TEST(Guard, QuitCommand) {
  Dirty h;
  h.press(Key::Q, true);
  EXPECT_TRUE(std::holds_alternative<pending::Quit>(*h.app().pending_action));
  AppHarness clean;
  clean.frame();
  // With nothing to lose the command confirms and closes at once, without a question.
  clean.press(Key::Q, true);
  EXPECT_TRUE(clean.app().close_confirmed);
  EXPECT_EQ(clean.window.closes, 1);
}

TEST(Guard, FailedOpenAfterDiscardKeepsTheUnsavedText) {
  Dirty h;
  FrameInput drop;
  drop.dropped_files = {"/nonexistent/gone.md"};
  h.frame_with(drop);
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  // Discarding only allows the open to go ahead. The old text is replaced once the new file has
  // been read, so a failed read leaves it in place.
  EXPECT_EQ(h.app().buffer.text(), "texto");
  ASSERT_TRUE(h.app().error_message);
  // Searching backwards from position 0 can only match at the start, so this checks the beginning
  // of the message and leaves the system's reason open.
  EXPECT_EQ(h.app().error_message->rfind("Não foi possível abrir “/nonexistent/gone.md”.\n\n", 0), 0u);
}

}  // namespace
}  // namespace tl::test
