/*
 * Exercises the journal file functions directly on a real temporary directory: creating the
 * private folder, writing a journal, claiming what dead owners left, then reading, removing or
 * setting aside each claim. The fixture's leave() plants a journal with no lock held and hold()
 * takes a lock, so a test decides which names look dead or alive before it calls
 * claim_left_behind(). Ownership runs through descriptors: a lock lasts as long as its UniqueFd,
 * so the lifetime of a local variable is part of what several tests check.
 */
#include "recovery/journal_files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/file_checks.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> names(const std::vector<ClaimedJournal>& claimed) {
  std::vector<std::string> out;
  for (const ClaimedJournal& c : claimed) out.push_back(c.name);
  return out;
}

class JournalFiles : public ::testing::Test {
 protected:
  // A journal as a process that is gone left it: no lock held.
  void leave(const std::string& name, const std::string& text, bool with_lock_file = true) {
    // A failed ASSERT leaves this helper but not the calling test, which then runs on without the
    // journal.
    ASSERT_EQ(write_journal_file(dir.path(), name, encode_journal(UnsavedText{std::nullopt, text}, 1)), 0);
    // An empty lock file that nobody holds is what a killed process leaves: the system drops the
    // lock, not the file.
    if (with_lock_file) write_file(lock_path(dir.path(), name), "");
  }
  // A live process's lock, held until the returned descriptor goes.
  UniqueFd hold(const std::string& name) {
    auto lock = take_lock(lock_path(dir.path(), name));
    // EXPECT, since ASSERT cannot be used in a function that returns a value; on failure the
    // caller gets an empty descriptor and the test goes on.
    EXPECT_TRUE(std::holds_alternative<UniqueFd>(lock));
    return std::holds_alternative<UniqueFd>(lock) ? std::move(std::get<UniqueFd>(lock)) : UniqueFd();
  }

  TempDir dir;
};

TEST_F(JournalFiles, TheDirectoryIsCreatedPrivateWithItsAncestors) {
  const std::string nested = dir / "state/tintaleaf";
  // Neither "state" nor "state/tintaleaf" exists yet, so both levels are created here and both
  // must come out as 0700.
  ASSERT_EQ(ensure_private_directory(nested), 0);
  EXPECT_EQ(permission_bits(nested), 0700u);
  EXPECT_EQ(permission_bits(dir / "state"), 0700u);
}

TEST_F(JournalFiles, AnExistingDirectoryOpenToOthersIsClosed) {
  // The umask may take bits away from mkdir's mode. The chmod that follows makes it exactly 0755;
  // under a umask of 077 the directory would already be 0700 and the test would prove nothing.
  ASSERT_EQ(::mkdir((dir / "open").c_str(), 0755), 0);
  ::chmod((dir / "open").c_str(), 0755);
  ASSERT_EQ(ensure_private_directory(dir / "open"), 0);
  EXPECT_EQ(permission_bits(dir / "open"), 0700u);
}

TEST_F(JournalFiles, ALinkInPlaceOfTheDirectoryIsRefused) {
  ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0755), 0);
  // The target is a real directory, so the refusal has to come from the link itself and not from
  // something missing behind it.
  ASSERT_EQ(::symlink((dir / "elsewhere").c_str(), (dir / "link").c_str()), 0);
  EXPECT_NE(ensure_private_directory(dir / "link"), 0);
  EXPECT_NE(ensure_private_directory(""), 0);
}

// Whatever the umask, others never get to read the text.
TEST_F(JournalFiles, AJournalIsReadableByItsOwnerAloneAndLeavesNoTemporaryFile) {
  // With a umask of 0, the 0600 checked below must come from the mode the writer asks for. The
  // umask belongs to the whole process, so it is put back before an ASSERT can leave the test.
  const mode_t old_mask = ::umask(0);
  const int error = write_journal_file(dir.path(), "j", encode_journal(UnsavedText{"/a.md", "segredo"}, 7));
  ::umask(old_mask);
  ASSERT_EQ(error, 0);
  EXPECT_EQ(permission_bits(dir / "j.journal"), 0600u);
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"j.journal"}));
}

TEST_F(JournalFiles, ALeftoverTemporaryFileOrLinkIsNotWrittenThrough) {
  write_file(dir / "victim", "intocado");
  // The link sits at the temporary name the writer uses for "j". Opening it for writing and
  // following it would overwrite "victim".
  ASSERT_EQ(::symlink((dir / "victim").c_str(), (dir / "j.journal.tmp").c_str()), 0);
  ASSERT_EQ(write_journal_file(dir.path(), "j", encode_journal(UnsavedText{std::nullopt, "novo"}, 7)), 0);
  EXPECT_EQ(read_file(dir / "victim"), "intocado");
  EXPECT_FALSE(exists_without_following(dir / "j.journal.tmp"));
}

TEST_F(JournalFiles, OnlyJournalsWithoutALiveOwnerAreClaimed) {
  leave("dead-with-lock", "a");
  leave("dead-without-lock", "b", /*with_lock_file=*/false);
  leave("alive", "c");
  leave("mine", "d");
  // This same process holds the locks that the claim must run into, so the test counts on locks
  // tied to the open descriptor. A classic per-process fcntl lock would simply be granted again.
  UniqueFd alive = hold("alive");
  UniqueFd mine = hold("mine");
  std::vector<ClaimedJournal> claimed = claim_left_behind(dir.path(), "mine");
  std::vector<std::string> found = names(claimed);
  // Claims come newest first, which is not the point here, so the names are sorted before they are
  // compared.
  std::sort(found.begin(), found.end());
  EXPECT_THAT(found, ElementsAre("dead-with-lock", "dead-without-lock"));
}

// Two editors starting together must not both offer one text.
TEST_F(JournalFiles, AClaimedJournalIsNotClaimedAgainWhileHeld) {
  leave("dead", "a");
  std::vector<ClaimedJournal> first = claim_left_behind(dir.path(), "one");
  EXPECT_THAT(names(first), ElementsAre("dead"));
  EXPECT_THAT(claim_left_behind(dir.path(), "two"), IsEmpty());
  first.clear();  // released: offered again next time
  EXPECT_THAT(names(claim_left_behind(dir.path(), "two")), ElementsAre("dead"));
}

// The system drops a process's lock when it dies, however it dies.
TEST_F(JournalFiles, AKilledOwnersJournalBecomesClaimable) {
  leave("other", "texto");
  // The pipe makes the parent wait until the child has its lock; without it the first claim could
  // run too early and find the journal free.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    // Taken after the fork, so the parent has no copy of this descriptor that would keep the lock
    // alive once the child is dead.
    auto lock = take_lock(lock_path(dir.path(), "other"));
    const char ok = std::holds_alternative<UniqueFd>(lock) ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    ::pause();
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  EXPECT_THAT(claim_left_behind(dir.path(), "me"), IsEmpty());
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  // Claimed after waitpid and not straight after kill: the signal is asynchronous, and the lock is
  // sure to be gone only when the child has ended.
  EXPECT_THAT(names(claim_left_behind(dir.path(), "me")), ElementsAre("other"));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(JournalFiles, LeftoversWithoutTextOfDeadOwnersAreCleanedUp) {
  write_file(lock_path(dir.path(), "gone"), "");
  write_file(dir / "torn.journal.tmp", "tintaleaf jour");
  write_file(lock_path(dir.path(), "busy"), "");
  // "busy" has a live owner, so its temporary file may be a write in progress and has to stay.
  UniqueFd busy = hold("busy");
  write_file(dir / "busy.journal.tmp", "being written");
  leave("dead", "a");
  write_file(dir / "dead.journal.tmp", "half");
  auto claimed = claim_left_behind(dir.path(), "me");
  // "gone.lock", "torn.journal.tmp" and "dead.journal.tmp" are swept away. "dead.lock" stays
  // because `claimed` still holds that journal.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"busy.lock", "busy.journal.tmp", "dead.journal", "dead.lock"}));
}

TEST_F(JournalFiles, TheNewestJournalComesFirst) {
  leave("older", "a");
  leave("newer", "b");
  // Both journals were encoded with the same written time, 1, so the file's modification time has
  // to decide the order. Setting "older" back to 1000 seconds after the epoch makes the gap
  // certain.
  timespec times[2] = {{1000, 0}, {1000, 0}};
  ::utimensat(AT_FDCWD, journal_path(dir.path(), "older").c_str(), times, 0);
  EXPECT_THAT(names(claim_left_behind(dir.path(), "me")), ElementsAre("newer", "older"));
}

TEST_F(JournalFiles, AClaimedJournalIsReadRemovedOrSetAside) {
  leave("keep", "texto");
  leave("bad", "x");
  // Overwritten after leave(), so "bad" keeps its lock file and is claimed like a sound journal;
  // the damage shows when it is read.
  write_file(journal_path(dir.path(), "bad"), "não é um diário");
  auto claimed = claim_left_behind(dir.path(), "me");
  ASSERT_EQ(claimed.size(), 2u);
  for (ClaimedJournal& c : claimed) {
    DecodedJournal decoded = read_claimed(c);
    if (c.name == "keep") {
      ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded));
      EXPECT_EQ(std::get<JournalContents>(decoded).unsaved.text, "texto");
      // The claim is moved in, lock included, so `c` must not be used afterwards. The final
      // listing shows that both lock files go too.
      remove_claimed(std::move(c));
    } else {
      ASSERT_TRUE(std::holds_alternative<JournalProblem>(decoded));
      set_aside(std::move(c));
    }
  }
  EXPECT_EQ(dir.entries(), (std::set<std::string>{"bad.damaged"}));
  EXPECT_EQ(read_file(dir / "bad.damaged"), "não é um diário");
  // The ".damaged" name is no longer a journal's name, so a later start does not offer it again.
  EXPECT_THAT(claim_left_behind(dir.path(), "me"), IsEmpty());
}

// A journal we may not read (another user's, or mode 000) is damaged for
// us, not a reason to stop. Run as an ordinary user: root reads anything, so
// as root the test runs in a child that became "nobody".
TEST_F(JournalFiles, AJournalWeMayNotReadIsDamaged) {
  const uid_t nobody = 65534;
  const bool as_root = ::geteuid() == 0;
  if (as_root) {
    // The child gives up root before it creates "j", so the directory above has to belong to it.
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
  }
  // An ordinary user does not fork: `child` is 0 and the block below runs in the test process
  // itself, which returns from inside it.
  const pid_t child = as_root ? ::fork() : 0;
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Codes 3, 4 and 5 tell which preparation failed, as a child can report only through its exit
    // status.
    if (as_root && (::setgid(nobody) != 0 || ::setuid(nobody) != 0)) ::_exit(3);
    const std::string journals = dir / "j";
    if (ensure_private_directory(journals) != 0) ::_exit(4);
    if (write_journal_file(journals, "x", encode_journal(UnsavedText{std::nullopt, "t"}, 1)) != 0) ::_exit(5);
    ::chmod(journal_path(journals, "x").c_str(), 0);
    std::vector<ClaimedJournal> claimed = claim_left_behind(journals, "me");
    const bool damaged = claimed.size() == 1 && std::holds_alternative<JournalProblem>(read_claimed(claimed[0]));
    if (!as_root) {
      EXPECT_TRUE(damaged);
      return;
    }
    ::_exit(damaged ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Whatever sits at a left-behind journal's name gives the last sound text or
// "damaged", never a wait, a crash or a read past the size a journal can have.
TEST_F(JournalFiles, WhateverIsAtAJournalsNameGivesItsLastSoundTextOrNothing) {
  const std::string base_text = "texto salvo\n";
  const TextPieces pieces(base_text);
  const EncodedJournal base = encode_journal(std::nullopt, pieces, 1);
  // Starts as the base's checksum and is passed to each edit in turn, so the edits are encoded in
  // the order they are appended.
  std::uint64_t chain = base.checksum;
  const std::string first_edit = encode_journal_edit({0, 0, "# "}, 2, chain);
  // Offsets count in the text as the earlier edits left it: 12 bytes of base plus the 2 of "# "
  // make 14, the end of the text.
  const std::string second_edit = encode_journal_edit({base_text.size() + 2, 0, "fim\n"}, 3, chain);
  const std::string whole = base.joined() + first_edit + second_edit;
  const std::string good = dir.write("good.md", whole);

  struct Row {
    const char* name;
    void (*make)(const std::string& at, const std::string& whole, const std::string& good);
    const char* expected;  // the text offered, or nothing for a damaged journal
  };
  const Row rows[] = {
      {"base and edits", [](const std::string& at, const std::string& w, const std::string&) { write_file(at, w); },
       "# texto salvo\nfim\n"},
      {"the last edit torn", [](const std::string& at, const std::string& w, const std::string&) {
         // Five bytes off the end break the second edit alone, so the text falls back to the base
         // with the first edit.
         write_file(at, w.substr(0, w.size() - 5));
       }, "# texto salvo\n"},
      {"an edit claiming more bytes than the file holds",
       [](const std::string& at, const std::string& w, const std::string&) {
         // 4294967296 is 2 to the power 32, which a 32-bit length would turn into 0. The edit is
         // dropped and the text before it stands.
         write_file(at, w + "edit 0 0 4294967296 9\nxyz\n");
       }, "# texto salvo\nfim\n"},
      {"a base of another size", [](const std::string& at, const std::string& w, const std::string&) {
         std::string other = w;
         // The replacement is also 8 bytes long, so nothing after it moves. The base itself no
         // longer holds, and sound edits behind it cannot save the journal.
         other.replace(other.find("text 12\n"), 8, "text 11\n");
         write_file(at, other);
       }, nullptr},
      {"garbage", [](const std::string& at, const std::string&, const std::string&) {
         write_file(at, std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 12));
       }, nullptr},
      {"a file larger than any journal", [](const std::string& at, const std::string& w, const std::string&) {
         write_file(at, w);
         // truncate() extends the file with zeros to one byte over the limit; the sound journal at
         // its start does not count.
         ASSERT_EQ(::truncate(at.c_str(), static_cast<off_t>(max_journal_bytes() + 1)), 0);
       }, nullptr},
      {"a FIFO", [](const std::string& at, const std::string&, const std::string&) {
         // No writer ever opens this FIFO, so a plain blocking open for reading would hang here.
         ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
       }, nullptr},
      {"a link to a sound journal", [](const std::string& at, const std::string&, const std::string& g) {
         ASSERT_EQ(::symlink(g.c_str(), at.c_str()), 0);
       }, nullptr},
      {"a folder", [](const std::string& at, const std::string&, const std::string&) {
         ASSERT_EQ(::mkdir(at.c_str(), 0700), 0);
       }, nullptr},
  };
  int n = 0;
  for (const Row& row : rows) {
    const std::string name(1, static_cast<char>('a' + n++));
    const std::string file = journal_path(dir.path(), name);
    row.make(file, whole, good);
    // Built by hand with no lock, so that read_claimed() meets each object directly, whatever
    // claim_left_behind() would make of it.
    DecodedJournal decoded = read_claimed(ClaimedJournal{dir.path(), name, UniqueFd(), file});
    if (row.expected) {
      ASSERT_TRUE(std::holds_alternative<JournalContents>(decoded)) << row.name;
      EXPECT_EQ(std::get<JournalContents>(decoded).unsaved.text, row.expected) << row.name;
    } else {
      ASSERT_TRUE(std::holds_alternative<JournalProblem>(decoded)) << row.name;
      EXPECT_EQ(std::get<JournalProblem>(decoded), JournalProblem::Damaged) << row.name;
    }
  }
}

TEST(JournalName, DiffersBetweenCallsAndNamesTheProcess) {
  const std::string a = new_journal_name(), b = new_journal_name();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(0, a.find('-')), std::to_string(::getpid()));
}

}  // namespace
}  // namespace tl::test
