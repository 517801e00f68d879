#include "recovery/journal_keeper.h"

#include <unistd.h>

#include <functional>
#include <limits>

#include <gtest/gtest.h>

#include "support/temp_dir.h"
#include "recovery/journal_store.h"

namespace tl::test {
namespace {


// The keeper driven frame by frame on a made-up clock, against a real store.
class Keeper : public ::testing::Test {
 protected:
  // One frame at time `t` after the document became `text` (when it changed).
  void frame(double t, std::optional<std::string> text = std::nullopt, bool discarded = false) {
    if (text && *text != this->text) {
      this->text = *text;
      ++revision;
    }
    keeper.update(doc, pieces(), revision, this->text != saved, discarded, t);
  }
  std::shared_ptr<const TextPieces> pieces() const { return std::make_shared<const TextPieces>(text); }
  void save() {
    saved = text;
    ++revision;
  }
  // The journal's text after everything handed over is written; "(none)" without one.
  std::string journal() {
    store.wait_idle();
    DecodedJournal d = decode_journal(read_file(journal_path(store.directory(), store.name())));
    return std::holds_alternative<JournalContents>(d) ? std::get<JournalContents>(d).unsaved.text : "(none)";
  }
  std::optional<std::string> journal_path_field() {
    store.wait_idle();
    DecodedJournal d = decode_journal(read_file(journal_path(store.directory(), store.name())));
    return std::get<JournalContents>(d).unsaved.path;
  }

  TempDir dir;
  JournalStore store{dir / "j", "me"};
  JournalKeeper keeper{&store};
  Document doc;
  std::string text, saved;  // the document's text and its saved copy
  std::uint64_t revision = 0;
};

TEST_F(Keeper, TheTextGoesToTheJournalTwoSecondsAfterTheLastChange) {
  frame(10.0, "a");
  EXPECT_DOUBLE_EQ(keeper.next_wake_time(), 12.0);
  frame(11.0, "ab");
  EXPECT_DOUBLE_EQ(keeper.next_wake_time(), 13.0);
  frame(12.9);
  EXPECT_EQ(journal(), "(none)");
  frame(13.0);
  EXPECT_EQ(journal(), "ab");
  EXPECT_EQ(keeper.next_wake_time(), std::numeric_limits<double>::infinity());
}

// Someone typing without a two-second pause still has a journal now and then.
TEST_F(Keeper, ChangesThatNeverPauseAreKeptEveryTenSeconds) {
  std::string text;
  double t = 0;
  for (; t < 9.5; t += 0.5) frame(t, text += "x");
  EXPECT_EQ(journal(), "(none)");
  frame(10.0, text += "y");
  EXPECT_EQ(journal(), text);
}

TEST_F(Keeper, NoJournalForAChangeUndoneBeforeItWasDue) {
  frame(0, "a");
  frame(1, "");
  frame(5);
  EXPECT_EQ(journal(), "(none)");
  EXPECT_TRUE(dir.entries().empty());
}

TEST_F(Keeper, TheJournalGoesWhenTheTextIsSafe) {
  struct Case {
    const char* name;
    std::function<void()> make_safe;
  };
  const Case cases[] = {
      {"saved", [this] { save(); frame(20); }},
      {"undone back to the saved text", [this] { frame(20, ""); }},
      {"discarded on closing", [this] { frame(20, std::nullopt, /*discarded=*/true); }},
      {"replaced by a new document", [this] {
         doc = Document{};
         text = saved = "";
         ++revision;
         frame(20);
       }},
  };
  for (const Case& c : cases) {
    doc = Document{};
    text = saved = "";
    frame(0, "não salvo");
    frame(2);
    ASSERT_EQ(journal(), "não salvo") << c.name;
    c.make_safe();
    EXPECT_EQ(journal(), "(none)") << c.name;
  }
}

TEST_F(Keeper, AFileDialogGetsTheCurrentTextWithoutWaiting) {
  frame(0, "antes do diálogo");
  keeper.hand_over_now(doc, pieces(), true, false);
  EXPECT_EQ(journal(), "antes do diálogo");
  EXPECT_EQ(keeper.next_wake_time(), std::numeric_limits<double>::infinity());
}

// The next start may run elsewhere: a relative path would name another file.
TEST_F(Keeper, ARelativePathIsKeptAbsolute) {
  doc.path = "notas.md";
  frame(0, "a");
  frame(2);
  char cwd[4096];
  ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_EQ(journal_path_field(), std::string(cwd) + "/notas.md");
}

TEST(KeeperWithoutStore, DoesNothing) {
  JournalKeeper keeper(nullptr);
  keeper.update(Document{}, std::make_shared<const TextPieces>("a"), 1, true, false, 0);
  EXPECT_EQ(keeper.next_wake_time(), std::numeric_limits<double>::infinity());
}

}  // namespace
}  // namespace tl::test
