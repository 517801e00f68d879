// The recovery journal through whole frames: when the unsaved text is kept,
// when the journal goes, and the question at the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <limits>

#include "app/app_harness.h"
#include "recovery/journal_files.h"
#include "recovery/journal_store.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// An editor whose journals go to a test folder.
struct Journaled : AppHarness {
  explicit Journaled(std::optional<std::string> startup = std::nullopt)
      : AppHarness(std::move(startup)), store(folder / "state", "me") {
    journal = &store;
  }
  // This editor's journal text, once everything handed over is written; "(none)" without one.
  std::string kept() {
    store.wait_idle();
    return text_in("me");
  }
  std::string text_in(const std::string& name) const {
    DecodedJournal d = decode_journal(read_file(journal_path(store.directory(), name)));
    return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(none)";
  }
  // A journal left by an editor that is gone.
  void left_behind(const std::string& name, std::optional<std::string> path, const std::string& text) {
    JournalStore gone(store.directory(), name);
    gone.keep(std::make_shared<const UnsavedText>(UnsavedText{std::move(path), text}));
  }
  bool asking() { return log().find("Recuperar texto não salvo") != nullptr; }
  // Frames until the question is laid out (it measures itself first).
  void settle() {
    frame();
    frame();
  }

  TempDir folder;
  JournalStore store;
};

// --- this window's own journal ------------------------------------------------

TEST(Journal, TypedTextIsKeptTwoSecondsAfterTheLastKey) {
  Journaled h;
  h.frame();
  h.type("Olá");
  const double typed = h.time;
  EXPECT_DOUBLE_EQ(h.app().recovery.keeper.next_wake_time(), typed + 2.0);
  EXPECT_LE(h.app().next_wake_time(), typed + 2.0);  // the idle loop wakes for it
  h.frame({}, 1.9);
  EXPECT_EQ(h.kept(), "(none)");
  h.frame({}, 0.2);
  EXPECT_EQ(h.kept(), "Olá");
  EXPECT_EQ(h.app().recovery.keeper.next_wake_time(), kInfinity);
}

TEST(Journal, WithoutAStoreNothingIsKeptAnywhere) {
  AppHarness h;
  h.app().preferences.colour_markdown = false;  // its parse asks for frames of its own
  h.frame();
  h.type("texto");
  h.frame({}, 3);
  EXPECT_EQ(h.app().next_wake_time(), h.app().editor.next_wake_time());
}

TEST(Journal, SavingRemovesIt) {
  TempDir files;
  Journaled h(files.write("notas.md", "salvo"));
  h.frame();
  h.type("mais ");
  h.frame({}, 2.1);
  ASSERT_EQ(h.kept(), "mais salvo");
  h.press(Key::S, true);
  EXPECT_EQ(h.kept(), "(none)");
}

TEST(Journal, UndoingBackToTheSavedTextRemovesIt) {
  Journaled h;
  h.frame();
  h.type("x");
  h.frame({}, 2.1);
  ASSERT_EQ(h.kept(), "x");
  h.press(Key::Z, true);
  h.frame();
  EXPECT_EQ(h.kept(), "(none)");
}

TEST(Journal, DiscardingForNewOrQuitRemovesIt) {
  for (Key key : {Key::N, Key::Q}) {
    Journaled h;
    h.frame();
    h.type("descartável");
    h.frame({}, 2.1);
    ASSERT_EQ(h.kept(), "descartável");
    h.press(key, true);
    h.frame();
    ASSERT_TRUE(h.click("Descartar"));
    EXPECT_EQ(h.kept(), "(none)") << (key == Key::N ? "New" : "Quit");
  }
}

// "Descartar" for an Open that fails keeps the text in the editor: it stays kept.
TEST(Journal, AFailedOpenAfterDiscardKeepsIt) {
  TempDir files;
  Journaled h;
  h.frame();
  h.type("ainda aqui");
  h.frame({}, 2.1);
  h.frame({InputEvent{KeyPress{}}});
  FrameInput drop;
  drop.dropped_files.push_back(files / "sumiu.md");
  h.frame_with(drop);
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  h.frame({}, 3);
  EXPECT_EQ(h.app().buffer.text(), "ainda aqui");
  EXPECT_EQ(h.kept(), "ainda aqui");
}

// A termination signal may come while the dialog blocks the frame; the
// signal thread can only write what was handed over.
TEST(Journal, AFileDialogGetsTheLatestTextFirst) {
  Journaled h;
  h.frame();
  h.type("recém digitado");
  h.dialogs.save_answers.push_back(std::nullopt);
  h.press(Key::S, true, true);
  ASSERT_EQ(h.dialogs.save_requests.size(), 1u);
  EXPECT_EQ(h.kept(), "recém digitado");
}

TEST(Journal, ATerminationSignalKeepsTheCurrentTextAtOnce) {
  Journaled h;
  h.frame();
  h.type("agora");
  h.app().keep_unsaved_text();
  EXPECT_TRUE(h.store.kept_before_exit());
  EXPECT_EQ(h.text_in("me"), "agora");
}

// --- the question at start ----------------------------------------------------

TEST(Recovery, ATextLeftBehindIsOfferedAndRecoveredAsADirtyDocument) {
  TempDir files;
  const std::string doc = files.write("notas.md", "no disco\n");
  Journaled h;
  h.left_behind("gone", doc, "no disco\nnão salvo 🌿\n");
  h.settle();
  ASSERT_TRUE(h.asking());
  EXPECT_NE(h.log().find("Recuperar"), nullptr);
  ASSERT_TRUE(h.click("Recuperar"));
  EditorApp& app = h.app();
  EXPECT_EQ(app.buffer.text(), "no disco\nnão salvo 🌿\n");
  EXPECT_EQ(app.document.path, doc);
  EXPECT_TRUE(app.buffer.is_saved_text("no disco\n"));
  EXPECT_EQ(app.last_title, "* notas.md — Tintaleaf");
  EXPECT_FALSE(h.asking());
  // Adopted: in this editor's journal at once, and the old one gone.
  EXPECT_EQ(h.kept(), "no disco\nnão salvo 🌿\n");
  EXPECT_FALSE(std::filesystem::exists(journal_path(h.store.directory(), "gone")));
}

TEST(Recovery, EnterRecoversAndTheQuestionBlocksShortcutsMeanwhile) {
  Journaled h;
  h.left_behind("gone", std::nullopt, "rascunho");
  h.frame();
  h.press(Key::N, true);
  EXPECT_TRUE(h.asking());
  h.press(Key::Enter);
  EXPECT_EQ(h.app().buffer.text(), "rascunho");
  EXPECT_EQ(h.app().last_title, "* Sem título — Tintaleaf");
}

TEST(Recovery, AMissingFileMakesEveryRecoveredByteUnsaved) {
  TempDir files;
  Journaled h;
  h.left_behind("gone", files / "apagado.md", "texto");
  h.frame();
  h.press(Key::Enter);
  EXPECT_TRUE(h.app().buffer.is_saved_text(""));
  EXPECT_EQ(h.app().document.path, files / "apagado.md");
}

TEST(Recovery, DiscardRemovesItAndEscapeLeavesItForNextTime) {
  {
    Journaled h;
    h.left_behind("gone", std::nullopt, "lixo");
    h.settle();
    ASSERT_TRUE(h.click("Descartar"));
    EXPECT_EQ(h.app().buffer.text(), "");
    EXPECT_TRUE(claim_left_behind(h.store.directory(), "x").empty());
  }
  {
    Journaled h;
    h.left_behind("gone", std::nullopt, "depois");
    h.frame();
    h.press(Key::Escape);
    h.frame();
    EXPECT_FALSE(h.asking());
    EXPECT_EQ(h.app().buffer.text(), "");
    auto claimed = claim_left_behind(h.store.directory(), "x");
    ASSERT_EQ(claimed.size(), 1u);
    EXPECT_EQ(std::get<JournalContents>(read_claimed(claimed[0])).unsaved.text, "depois");
  }
}

TEST(Recovery, OneAtATimeAndTheRestWaitsForTheNextStart) {
  Journaled h;
  h.left_behind("a", std::nullopt, "primeiro");
  h.left_behind("b", std::nullopt, "segundo");
  h.settle();
  ASSERT_TRUE(h.click("Descartar"));
  h.settle();
  ASSERT_TRUE(h.asking());
  ASSERT_TRUE(h.click("Recuperar"));
  EXPECT_FALSE(h.asking());
  EXPECT_TRUE(h.app().buffer.text() == "primeiro" || h.app().buffer.text() == "segundo");
  EXPECT_TRUE(claim_left_behind(h.store.directory(), "x").empty());
}

TEST(Recovery, TheOthersAreLeftOnDiskAfterOneIsRecovered) {
  Journaled h;
  h.left_behind("a", std::nullopt, "primeiro");
  h.left_behind("b", std::nullopt, "segundo");
  h.settle();
  ASSERT_TRUE(h.click("Recuperar"));
  EXPECT_FALSE(h.asking());
  EXPECT_EQ(h.app().status_text, "Os demais textos não salvos serão oferecidos na próxima abertura");
  h.store.wait_idle();
  EXPECT_EQ(claim_left_behind(h.store.directory(), "x").size(), 1u);
}

TEST(Recovery, AJournalWhoseFileHoldsItsTextIsNotOffered) {
  TempDir files;
  Journaled h;
  h.left_behind("gone", files.write("salvo.md", "igual"), "igual");
  h.frame();
  EXPECT_FALSE(h.asking());
  EXPECT_TRUE(claim_left_behind(h.store.directory(), "x").empty());
  EXPECT_FALSE(std::filesystem::exists(journal_path(h.store.directory(), "gone")));
}

TEST(Recovery, ADamagedJournalIsSetAsideNotOffered) {
  Journaled h;
  h.left_behind("gone", std::nullopt, "texto");
  std::filesystem::resize_file(journal_path(h.store.directory(), "gone"), 30);
  h.frame();
  EXPECT_FALSE(h.asking());
  EXPECT_TRUE(std::filesystem::exists(h.store.directory() + "/gone.damaged"));
}

}  // namespace
}  // namespace tl::test
