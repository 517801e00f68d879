/*
 * Tests JournalStore, which takes unsaved text from its caller and writes it to a journal in the
 * background while holding the owner's lock. keep() and drop() hand over work and wait_idle()
 * waits for it, so a check placed without wait_idle() demands that the call before it finished the
 * work itself. Other stores are played by short-lived ones whose journals are then claimed through
 * claim_left_behind().
 */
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

std::shared_ptr<const UnsavedText> unsaved(std::string text, std::optional<std::string> path = std::nullopt) {
  return std::make_shared<const UnsavedText>(UnsavedText{std::move(path), std::move(text)});
}

class Store : public ::testing::Test {
 protected:
  // Two levels below the temporary directory and not created here, so the store has to make both.
  std::string journals() const { return dir / "state/tintaleaf"; }
  std::set<std::string> files() const { return dir.entries("state/tintaleaf"); }
  // The text in the journal named `name`, or "(none)".
  std::string text_of(const std::string& name) const {
    // A damaged journal also gives "(none)", so tests that expect removal compare the file listing
    // as well.
    DecodedJournal d = decode_journal(read_file(journal_path(journals(), name)));
    return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(none)";
  }
  // A journal left by a store whose process is gone.
  void leave_behind(const std::string& name, const std::string& text) {
    // There is no wait here: the store's destructor must write the pending text and let go of the
    // lock, leaving the journal ready to be claimed.
    JournalStore gone(journals(), name);
    gone.keep(unsaved(text));
  }

  TempDir dir;
};

TEST_F(Store, NothingIsWrittenBeforeATextIsHandedOver) {
  { JournalStore store(journals(), "me"); }
  // Even the directory is missing: a session without unsaved text leaves no trace.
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
  // Claiming under another name matters. Under "me" the journal might be passed over as the
  // caller's own, here only the held lock protects it.
  EXPECT_THAT(claim_left_behind(journals(), "other"), IsEmpty());
}

TEST_F(Store, TheLatestHandOverWins) {
  JournalStore store(journals(), "me");
  // Texts in between may be skipped while a write is under way, but the last must reach the file.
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
    // The lock file stays as long as the store lives, since a later text would need its protection
    // again.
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
  // Without a wait before it, this holds only if drop() removes the journal before returning. The
  // wait before drop() ensures that no write is under way.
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
  // The new journal has to be on disk before the adopted one goes. A crash in between then leaves
  // the text twice, not lost.
  store.keep_adopted(unsaved("recuperado"), std::move(claimed[0]));
  store.wait_idle();
  EXPECT_EQ(files(), (std::set<std::string>{"me.journal", "me.lock"}));
  EXPECT_EQ(text_of("me"), "recuperado");
}

TEST_F(Store, AnAdoptedJournalStaysWhileOursCannotBeWritten) {
  leave_behind("gone", "recuperado");
  std::vector<ClaimedJournal> claimed = claim_left_behind(journals(), "me");
  ASSERT_EQ(claimed.size(), 1u);
  // A regular file stands where the parent directory should be, so creating the journal directory
  // fails whatever the user's permissions.
  write_file(dir / "blocked", "a file where a directory should be");
  JournalStore store(dir / "blocked/tintaleaf", "me");
  store.keep_adopted(unsaved("recuperado"), std::move(claimed[0]));
  store.wait_idle();
  EXPECT_NE(store.last_error(), 0);
  // The adopted journal survives with its lock file, as it is still the only copy on disk.
  EXPECT_EQ(files(), (std::set<std::string>{"gone.journal", "gone.lock"}));
}

TEST_F(Store, KeepingBeforeExitWritesAtOnceAndIsNotUndoneByTheSignalThread) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("antigo"));
  // "antigo" may still be waiting to be written. This call must write "atual" before it returns
  // and keep the older text from landing on top of it.
  store.keep_before_exit(unsaved("atual"));
  EXPECT_TRUE(store.kept_before_exit());
  EXPECT_EQ(text_of("me"), "atual");
  // Stands in for the signal thread arriving late: once the exit text is kept, this must change
  // nothing.
  store.keep_last_for_exit();
  store.wait_idle();
  EXPECT_EQ(text_of("me"), "atual");
}

TEST_F(Store, KeepingBeforeExitACleanDocumentRemovesTheJournal) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("a"));
  store.wait_idle();
  // Null means that nothing is unsaved, so the journal is removed before the call returns.
  store.keep_before_exit(nullptr);
  EXPECT_EQ(files(), (std::set<std::string>{"me.lock"}));
}

TEST_F(Store, TheSignalThreadWritesTheLastTextUnlessItWasDropped) {
  JournalStore store(journals(), "me");
  store.keep(unsaved("último"));
  // Read back without waiting, because a process about to end cannot count on the background
  // write.
  store.keep_last_for_exit();
  EXPECT_EQ(text_of("me"), "último");
  store.drop();
  store.wait_idle();
  // After drop() there is no last text, and the removed journal must not come back.
  store.keep_last_for_exit();
  EXPECT_EQ(files(), (std::set<std::string>{"me.lock"}));
}

}  // namespace
}  // namespace tl::test
