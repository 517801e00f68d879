#include "recovery/journal_store.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/file_checks.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::shared_ptr<const UnsavedSnapshot> unsaved(std::string text, std::optional<std::string> path = std::nullopt) {
  return std::make_shared<const UnsavedSnapshot>(UnsavedSnapshot{std::move(path), std::make_shared<const TextPieces>(text)});
}

class Store : public ::testing::Test {
 protected:
  std::string journals() const { return dir / "state/tintaleaf"; }
  std::set<std::string> files() const { return dir.entries("state/tintaleaf"); }
  // The text in the journal named `name`, or "(none)".
  std::string text_of(const std::string& name) const {
    DecodedJournal d = decode_journal(read_file(journal_path(journals(), name)));
    return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(none)";
  }
  // A journal left by a store whose process is gone.
  void leave_behind(const std::string& name, const std::string& text) {
    JournalStore gone(journals(), name);
    gone.keep(unsaved(text));
  }

  TempDir dir;
};

TEST_F(Store, NothingIsWrittenBeforeATextIsHandedOver) {
  { JournalStore store(journals(), "me"); }
  EXPECT_THAT(dir.entries(), IsEmpty());
}

TEST_F(Store, AHandedOverTextIsWrittenPrivatelyWhileTheOwnerHoldsItsLock) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("Olá", "/home/ana/notas.md"));
  store.wait_idle();
  EXPECT_EQ(store.last_error(), 0);
  EXPECT_EQ(text_of("me"), "Olá");
  EXPECT_EQ(permission_bits(journals()), 0700u);
  EXPECT_EQ(permission_bits(journal_path(journals(), "me")), 0600u);
  EXPECT_THAT(claim_left_behind(journals(), "other"), IsEmpty());
}

TEST_F(Store, TheLatestHandOverWins) {
  JournalStore store(journals(), "me");
  for (int i = 0; i < 50; ++i) store.keep(unsaved("versão " + std::to_string(i)));
  store.wait_idle();
  EXPECT_EQ(text_of("me"), "versão 49");
}

TEST_F(Store, DroppingRemovesTheJournalAndACleanEndTheLockToo) {
  {
    JournalStore store(journals(), "me");
    store.keep(unsaved("a"));
    store.wait_idle();
    store.drop();
    store.wait_idle();
    EXPECT_EQ(files(), (std::set<std::string>{"me.lock"}));
  }
  EXPECT_THAT(files(), IsEmpty());
}

// A kill just after a save must not leave a journal older than the file.
TEST_F(Store, DroppingWhileNoWriteIsUnderWayRemovesAtOnce) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("a"));
  store.wait_idle();
  store.drop();
  EXPECT_EQ(files(), (std::set<std::string>{"me.lock"}));
}

TEST_F(Store, AnEndWithTextLeavesTheJournalForTheNextStart) {
  leave_behind("gone", "não salvo");
  std::vector<ClaimedJournal> claimed = claim_left_behind(journals(), "me");
  ASSERT_EQ(claimed.size(), 1u);
  EXPECT_EQ(std::get<JournalContents>(read_claimed(claimed[0])).unsaved.text, "não salvo");
}

TEST_F(Store, AnAdoptedJournalGoesOnlyOnceItsTextIsInOurs) {
  leave_behind("gone", "recuperado");
  std::vector<ClaimedJournal> claimed = claim_left_behind(journals(), "me");
  ASSERT_EQ(claimed.size(), 1u);
  JournalStore store(journals(), "me");
  store.keep_adopted(unsaved("recuperado"), std::move(claimed[0]));
  store.wait_idle();
  EXPECT_EQ(files(), (std::set<std::string>{"me.journal", "me.lock"}));
  EXPECT_EQ(text_of("me"), "recuperado");
}

TEST_F(Store, AnAdoptedJournalStaysWhileOursCannotBeWritten) {
  leave_behind("gone", "recuperado");
  std::vector<ClaimedJournal> claimed = claim_left_behind(journals(), "me");
  ASSERT_EQ(claimed.size(), 1u);
  write_file(dir / "blocked", "a file where a directory should be");
  JournalStore store(dir / "blocked/tintaleaf", "me");
  store.keep_adopted(unsaved("recuperado"), std::move(claimed[0]));
  store.wait_idle();
  EXPECT_NE(store.last_error(), 0);
  EXPECT_EQ(files(), (std::set<std::string>{"gone.journal", "gone.lock"}));
}

// What a text buffer and its editor tell the store's LatestText.
void edited(JournalStore& store, const std::string& text) {
  store.latest().set_text(std::make_shared<const TextPieces>(text));
}
void looked(JournalStore& store, std::optional<std::string> path, bool unsaved) {
  store.latest().set_document(std::move(path), unsaved);
}

TEST_F(Store, AnExitKeepsTheLatestTextAtOnceAndAnOlderHandOverNeverUndoesIt) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("antigo"));
  edited(store, "atual");
  EXPECT_TRUE(store.keep_latest_now());
  EXPECT_EQ(text_of("me"), "atual");
  store.wait_idle();
  EXPECT_EQ(text_of("me"), "atual");
  EXPECT_FALSE(store.lost_at_exit());
}

// The buffer's edit comes before any frame judged it: it is kept as unsaved.
TEST_F(Store, AnEditNoFrameHasSeenIsKept) {
  JournalStore store(journals(), "me");
  edited(store, "");
  looked(store, "/tmp/n.md", false);
  edited(store, "tecla");
  EXPECT_TRUE(store.keep_latest_now());
  EXPECT_EQ(text_of("me"), "tecla");
}

TEST_F(Store, AnExitWithNothingUnsavedRemovesTheJournal) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("a"));
  store.wait_idle();
  edited(store, "a");
  looked(store, std::nullopt, false);
  EXPECT_TRUE(store.keep_latest_now());
  EXPECT_EQ(files(), (std::set<std::string>{"me.lock"}));
  EXPECT_FALSE(store.lost_at_exit());
}

// Something in the state folder's place: the runtime folder takes the
// journal, and the next start finds it there.
TEST_F(Store, WhenTheFirstFolderFailsTheNextTakesTheJournal) {
  write_file(dir / "state", "a file where a folder should be");
  const std::string runtime = dir / "run/tintaleaf";
  JournalStore store(std::vector<std::string>{journals(), runtime}, "me");
  store.keep(unsaved("salvo no runtime"));
  store.wait_idle();
  EXPECT_EQ(store.last_error(), 0);
  EXPECT_EQ(store.take_failure(), std::nullopt);
  DecodedJournal d = decode_journal(read_file(journal_path(runtime, "me")));
  ASSERT_TRUE(std::holds_alternative<JournalContents>(d));
  EXPECT_EQ(std::get<JournalContents>(d).unsaved.text, "salvo no runtime");
}

// A failing journal is told once per run of failures, not at every write.
TEST_F(Store, AWriteThatFindsNoFolderIsToldOnce) {
  write_file(dir / "state", "a file where a folder should be");
  JournalStore store(journals(), "me");
  store.keep(unsaved("um"));
  store.wait_idle();
  EXPECT_EQ(store.take_failure(), ENOTDIR);
  store.keep(unsaved("dois"));
  store.wait_idle();
  EXPECT_EQ(store.take_failure(), std::nullopt);
}

// No folder takes the text: beside the document, hidden and private; an
// untitled text with no folder is lost, and the store says so.
TEST_F(Store, AnExitWithoutAFolderKeepsTheTextBesideItsDocumentOrSaysItIsLost) {
  write_file(dir / "state", "a file where a folder should be");
  const std::string doc = dir / "notas.md";
  write_file(doc, "no disco");
  {
    JournalStore store(journals(), "me");
    edited(store, "não salvo");
    looked(store, doc, true);
    EXPECT_TRUE(store.keep_latest_now());
    EXPECT_FALSE(store.lost_at_exit());
    auto beside = find_beside(doc);
    ASSERT_TRUE(beside);
    EXPECT_EQ(beside->file, dir / ".notas.md.recuperar");
    EXPECT_EQ(permission_bits(beside->file), 0600u);
    EXPECT_EQ(std::get<JournalContents>(read_claimed(*beside)).unsaved.text, "não salvo");
  }
  {
    JournalStore store(journals(), "me");
    edited(store, "rascunho");
    looked(store, std::nullopt, true);
    EXPECT_FALSE(store.keep_latest_now());
    EXPECT_TRUE(store.lost_at_exit());
  }
}

}  // namespace
}  // namespace tl::test
