/*
 * Runs JournalStore on a real temporary folder and looks at the files it leaves. Texts given to
 * keep() are written in the background, so tests call wait_idle() before they look, while
 * keep_latest_now() finishes its work before it returns and works from what edited() and looked()
 * put into LatestText. The later tests use bytes_written() to tell an appended edit from a rewrite
 * of the whole text, and read the journal back to show that both give the same text.
 */
#include "recovery/journal_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/file_checks.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds fresh pieces from the whole text, which share nothing with an earlier snapshot; Typing
// below is for texts that do.
std::shared_ptr<const UnsavedSnapshot> unsaved(std::string text, std::optional<std::string> path = std::nullopt) {
  return std::make_shared<const UnsavedSnapshot>(UnsavedSnapshot{std::move(path), std::make_shared<const TextPieces>(text)});
}

class Store : public ::testing::Test {
 protected:
  // Two levels below the temporary directory, so the store has to create both, and a plain file at
  // "state" is enough to make that fail.
  std::string journals() const { return dir / "state/tintaleaf"; }
  std::set<std::string> files() const { return dir.entries("state/tintaleaf"); }
  // The text in the journal named `name`, or "(none)".
  std::string text_of(const std::string& name) const {
    // A journal that does not decode also reads as "(none)", so a match shows that the file is
    // sound, not just present.
    DecodedJournal d = decode_journal(read_file(journal_path(journals(), name)));
    return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(none)";
  }
  // A journal left by a store whose process is gone.
  void leave_behind(const std::string& name, const std::string& text) {
    JournalStore gone(journals(), name);
    // No wait_idle() here: the store ends right after the hand-over, and its end has to write the
    // text and let go of the lock.
    gone.keep(unsaved(text));
  }

  TempDir dir;
};

TEST_F(Store, NothingIsWrittenBeforeATextIsHandedOver) {
  { JournalStore store(journals(), "me"); }
  // Making and ending a store does not even create the folder.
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
  // The store is still alive and holds the lock on "me", so another name finds nothing to claim.
  EXPECT_THAT(claim_left_behind(journals(), "other"), IsEmpty());
}

TEST_F(Store, TheLatestHandOverWins) {
  JournalStore store(journals(), "me");
  // Handed over without waiting in between. How many of the fifty reach the disk is left open; the
  // last one must.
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
    // The lock file stays as long as the store lives, since it marks the name as taken. It goes
    // with the store at the end of this block.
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
  // No wait_idle() after drop(), on purpose: the journal must be gone by the time drop() returns.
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
  // The claim moves into the store together with its lock, so no one else can claim "gone" while
  // its text is on the way to our journal.
  store.keep_adopted(unsaved("recuperado"), std::move(claimed[0]));
  store.wait_idle();
  EXPECT_EQ(files(), (std::set<std::string>{"me.journal", "me.lock"}));
  EXPECT_EQ(text_of("me"), "recuperado");
}

TEST_F(Store, AnAdoptedJournalStaysWhileOursCannotBeWritten) {
  leave_behind("gone", "recuperado");
  std::vector<ClaimedJournal> claimed = claim_left_behind(journals(), "me");
  ASSERT_EQ(claimed.size(), 1u);
  // A plain file where the store needs a parent directory makes each attempt to create its folder
  // fail.
  write_file(dir / "blocked", "a file where a directory should be");
  JournalStore store(dir / "blocked/tintaleaf", "me");
  store.keep_adopted(unsaved("recuperado"), std::move(claimed[0]));
  store.wait_idle();
  EXPECT_NE(store.last_error(), 0);
  // The recovered text is still in its old journal, the one place on disk that has it.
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
  // No wait_idle() first: the hand-over of "antigo" may still be waiting or being written when the
  // exit begins.
  edited(store, "atual");
  EXPECT_TRUE(store.keep_latest_now());
  EXPECT_EQ(text_of("me"), "atual");
  store.wait_idle();
  // Looked at a second time, after the background work is done, to catch a late write of "antigo"
  // over the newer text.
  EXPECT_EQ(text_of("me"), "atual");
  EXPECT_FALSE(store.lost_at_exit());
}

// The buffer's edit comes before any frame judged it: it is kept as unsaved.
TEST_F(Store, AnEditNoFrameHasSeenIsKept) {
  JournalStore store(journals(), "me");
  edited(store, "");
  // Here a frame calls the document saved; the edit after it must make it count as unsaved again
  // without another frame.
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
  // With the document marked as saved there is nothing to keep, so the exit removes the journal
  // and still returns true. The lock file stays because the store is alive.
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
  // The text found a place, so the first folder's failure is not reported.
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
  // Taking the failure cleared it, and this second one belongs to the same run, as no write
  // succeeded in between.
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
    // The path is what makes the fallback possible: the text goes into the document's own folder,
    // under a name derived from the document's.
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
    // An untitled text has no folder to fall back on, so the exit returns false and lost_at_exit()
    // turns true.
    EXPECT_FALSE(store.keep_latest_now());
    EXPECT_TRUE(store.lost_at_exit());
  }
}

// --- later texts as edits of the last one written ---------------------------

// A text as the buffer hands texts over: each edit shares the pieces it did
// not touch with the text before it.
class Typing {
 public:
  explicit Typing(std::string text, std::optional<std::string> path = std::nullopt)
      : text_(std::make_shared<const TextPieces>(text)), path_(std::move(path)) {}
  std::shared_ptr<const UnsavedSnapshot> edit(std::size_t at, std::size_t removed, std::string_view inserted) {
    // Edits a copy, because a snapshot handed over earlier may still be in use by the store and
    // must not change under it.
    auto next = std::make_shared<TextPieces>(*text_);
    next->replace(at, removed, inserted);
    text_ = next;
    return now();
  }
  std::shared_ptr<const UnsavedSnapshot> now() const {
    return std::make_shared<const UnsavedSnapshot>(UnsavedSnapshot{path_, text_});
  }
  std::string joined() const { return text_->joined(); }
  void set_path(std::optional<std::string> path) { path_ = std::move(path); }

 private:
  std::shared_ptr<const TextPieces> text_;
  std::optional<std::string> path_;
};

std::string letters(std::size_t size) {
  std::string out(size, 'a');
  // Varied but repeatable text: a line feed at each 71st byte, letters elsewhere. A run of one
  // letter would hide an edit applied at the wrong place.
  for (std::size_t i = 0; i < size; ++i) out[i] = static_cast<char>(i % 71 == 70 ? '\n' : 'a' + (i * 7 + i / 13) % 26);
  return out;
}

// Whether the journal file holds its base alone (no edit after it).
bool base_only(const std::string& bytes) {
  // "\nxxh3 " is 6 bytes, followed by 16 digits and a line feed, so a file that ends 23 bytes
  // after this point has nothing behind its base. The texts from letters() contain no spaces, so
  // they cannot hold either marker themselves.
  const std::size_t checksum = bytes.rfind("\nxxh3 ");
  return checksum != std::string::npos && bytes.find("\nedit ") == std::string::npos &&
         checksum + 6 + 16 + 1 == bytes.size();
}

TEST_F(Store, ALaterTextCostsTheDiskItsEditNotTheWholeText) {
  JournalStore store(journals(), "me");
  Typing typing(letters(std::size_t{1} << 20), "/home/ana/grande.md");
  store.keep(typing.now());
  store.wait_idle();
  const std::uint64_t whole = store.bytes_written();
  // More than the text's own size, as the header and the checksum line are counted too.
  EXPECT_GT(whole, std::uint64_t{1} << 20);
  struct Key {
    std::size_t at, removed;
    const char* inserted;
  };
  // Each key applies to the text the earlier ones left. After "#" and the two bytes of "é" the
  // text is 1048579 bytes long, so the insertion at 1048576 lands three bytes before the end.
  const Key keys[] = {{0, 0, "#"}, {500000, 0, "é"}, {1 << 20, 0, "fim\n"}, {300000, 2, ""}, {65530, 20, "ponte"}};
  for (const Key& key : keys) {
    const std::uint64_t before = store.bytes_written();
    store.keep(typing.edit(key.at, key.removed, key.inserted));
    store.wait_idle();
    EXPECT_EQ(store.last_error(), 0);
    EXPECT_LT(store.bytes_written() - before, 100u) << key.at;
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of a megabyte each.
    EXPECT_TRUE(text_of("me") == typing.joined()) << key.at;
  }
  // Keys in two places far apart, kept together.
  const std::uint64_t before = store.bytes_written();
  // This snapshot is not handed over. The store sees both changes at once in the next one and has
  // to work them out against the last text it wrote.
  typing.edit(10, 0, "início ");
  store.keep(typing.edit(900000, 0, " meio"));
  store.wait_idle();
  EXPECT_LT(store.bytes_written() - before, 200u);
  EXPECT_TRUE(text_of("me") == typing.joined());
  // The file is as long as everything written so far, so each hand-over was appended and nothing
  // was rewritten.
  EXPECT_EQ(read_file(journal_path(journals(), "me")).size(), store.bytes_written());
}

TEST_F(Store, EditsThatOutgrowTheBaseAreWrittenAnewAsTheWholeText) {
  JournalStore store(journals(), "me");
  Typing typing("abc");
  store.keep(typing.now());
  store.wait_idle();
  bool rewritten = false;
  std::size_t longest = 0;
  for (int i = 0; i < 40; ++i) {
    // Forty insertions of 4096 bytes add up to 163840, well past 64 KiB, so at least one rewrite
    // has to happen on the way.
    store.keep(typing.edit(i % 3, 0, letters(4096)));
    store.wait_idle();
    const std::string bytes = read_file(journal_path(journals(), "me"));
    longest = std::max(longest, bytes.size() - typing.joined().size());
    rewritten = rewritten || (i > 0 && base_only(bytes));
    ASSERT_TRUE(text_of("me") == typing.joined()) << i;
  }
  EXPECT_TRUE(rewritten);
  // Never much more than the text and a base's worth of edits (64 KiB for a small text).
  EXPECT_LT(longest, std::size_t{70} << 10);
}

TEST_F(Store, AnotherDocumentOrADropStartsFromTheWholeText) {
  JournalStore store(journals(), "me");
  Typing typing(letters(200000), "/a.md");
  store.keep(typing.now());
  store.wait_idle();
  store.keep(typing.edit(10, 0, "x"));
  store.wait_idle();
  // Makes sure an edit was appended first; otherwise finding a lone base further down would prove
  // nothing.
  EXPECT_FALSE(base_only(read_file(journal_path(journals(), "me"))));
  // An edit carries an offset, a removed length and new text but no path, so another path needs a
  // new base.
  typing.set_path("/b.md");
  store.keep(typing.edit(20, 0, "y"));
  store.wait_idle();
  EXPECT_TRUE(base_only(read_file(journal_path(journals(), "me"))));
  DecodedJournal d = decode_journal(read_file(journal_path(journals(), "me")));
  ASSERT_TRUE(std::holds_alternative<JournalContents>(d));
  EXPECT_EQ(std::get<JournalContents>(d).unsaved.path, "/b.md");
  store.drop();
  // Follows drop() without a wait. The base that an edit would build on is gone, so the whole text
  // must be written.
  store.keep(typing.edit(30, 0, "z"));
  store.wait_idle();
  EXPECT_TRUE(base_only(read_file(journal_path(journals(), "me"))));
  EXPECT_TRUE(text_of("me") == typing.joined());
}

// Someone removed, replaced or cut our journal: an edit of a base it no
// longer holds would keep nothing, so the whole text goes there again.
TEST_F(Store, AJournalChangedUnderUsGetsTheWholeTextAgain) {
  const std::string file = journal_path(journals(), "me");
  struct Row {
    const char* name;
    void (*change)(const std::string& file);
  };
  // Each change defeats a different check. "replaced" puts the same bytes in a new file, which
  // comparing size or content would miss. "grown" leaves bytes that are not an edit, and an edit
  // appended behind them would not be read.
  const Row rows[] = {
      {"removed", [](const std::string& f) { ::unlink(f.c_str()); }},
      {"replaced", [](const std::string& f) {
         const std::string other = f + ".other";
         write_file(other, read_file(f));
         ::rename(other.c_str(), f.c_str());
       }},
      {"cut short", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), 40), 0); }},
      {"grown", [](const std::string& f) { write_file(f, read_file(f) + "lixo"); }},
  };
  for (const Row& row : rows) {
    JournalStore store(journals(), "me");
    Typing typing(letters(100000));
    store.keep(typing.now());
    store.wait_idle();
    store.keep(typing.edit(5, 0, "a"));
    store.wait_idle();
    // Taken before the change, so the growth checked below is the next write alone: an edit costs
    // a few dozen bytes, the whole text over 100000.
    const std::uint64_t appended = store.bytes_written();
    row.change(file);
    store.keep(typing.edit(7, 0, "b"));
    store.wait_idle();
    EXPECT_EQ(store.last_error(), 0) << row.name;
    EXPECT_TRUE(text_of("me") == typing.joined()) << row.name;
    EXPECT_GT(store.bytes_written() - appended, 100000u) << row.name;
    store.drop();
  }
}

// The same text again finds nothing to append, yet its journal must still be there.
TEST_F(Store, TheSameTextKeptAfterItsJournalWentIsWrittenAgain) {
  const std::string file = journal_path(journals(), "me");
  JournalStore store(journals(), "me");
  Typing typing(letters(100000), "/n.md");
  store.keep(typing.now());
  store.wait_idle();
  ::unlink(file.c_str());
  store.keep(typing.now());
  store.wait_idle();
  EXPECT_TRUE(text_of("me") == typing.joined());
  // And so at an exit, with the folder itself gone.
  std::filesystem::remove_all(journals());
  // The same pieces as the last write, so there is no difference to append, and the exit has to
  // notice that the folder and journal are missing and create both again.
  store.latest().set_text(typing.now()->text);
  looked(store, "/n.md", true);
  EXPECT_TRUE(store.keep_latest_now());
  EXPECT_TRUE(text_of("me") == typing.joined());
}

// A termination signal appends to the journal too: the exit writes a key, not the text.
TEST_F(Store, AnExitAfterAWriteAppendsOnlyTheLastEdit) {
  JournalStore store(journals(), "me");
  Typing typing(letters(std::size_t{1} << 20));
  store.keep(typing.now());
  store.wait_idle();
  const std::uint64_t before = store.bytes_written();
  // The edit reaches the store through LatestText and not keep(), so keep_latest_now() itself must
  // find what changed since the last write and append just that.
  store.latest().set_text(typing.edit(1000, 0, "tecla")->text);
  looked(store, std::nullopt, true);
  EXPECT_TRUE(store.keep_latest_now());
  EXPECT_LT(store.bytes_written() - before, 100u);
  EXPECT_TRUE(text_of("me") == typing.joined());
}

}  // namespace
}  // namespace tl::test
