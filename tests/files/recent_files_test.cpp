/*
 * Exercises the list of recently opened paths and the last used directory kept beside it.
 * Remembering a path puts it at the front, removes an equal older entry, holds the list to twelve
 * and updates the directory from the path's parent. Those steps compare text and do not ask
 * whether the file exists; pruning is the part that looks at the disk, which is why its tests
 * create real files.
 */
#include "files/recent_files.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "settings/settings_text.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

// Holds the two values that remember_recent updates together. GoogleTest builds a new fixture for
// each test, so both start empty.
struct RecentFiles : ::testing::Test {
  void remember(const std::string& path) { remember_recent(recent, last_dir, path); }

  std::vector<std::string> recent;
  std::optional<std::string> last_dir;
};

TEST_F(RecentFiles, ANewPathGoesToTheFront) {
  remember("/d/a.md");
  remember("/d/b.md");
  EXPECT_THAT(recent, ElementsAre("/d/b.md", "/d/a.md"));
}

TEST_F(RecentFiles, AThirteenthPathDropsTheOldest) {
  // Each path goes in front, so the list runs from 12 down to 1. The thirteenth pushes out 1 and
  // leaves 2 at the back.
  for (int i = 1; i <= 12; ++i) remember("/d/" + std::to_string(i) + ".md");
  ASSERT_EQ(recent.size(), 12u);
  remember("/d/13.md");
  EXPECT_EQ(recent.size(), 12u);
  EXPECT_EQ(recent.front(), "/d/13.md");
  EXPECT_EQ(recent.back(), "/d/2.md");
}

TEST_F(RecentFiles, APathAlreadyListedMovesToTheFrontOnce) {
  recent = {"/d/a.md", "/d/b.md", "/d/c.md", "/d/d.md"};
  remember("/d/c.md");
  EXPECT_THAT(recent, ElementsAre("/d/c.md", "/d/a.md", "/d/b.md", "/d/d.md"));
}

TEST_F(RecentFiles, AFullListDropsNothingWhenAListedPathComesBack) {
  for (int i = 1; i <= 12; ++i) remember("/d/" + std::to_string(i) + ".md");
  // The list is full, but this path is in it already. Its old entry has to go before the length is
  // cut; otherwise 2 would be dropped as well and 3 would end up last.
  remember("/d/1.md");
  EXPECT_EQ(recent.size(), 12u);
  EXPECT_EQ(recent.front(), "/d/1.md");
  EXPECT_EQ(recent.back(), "/d/2.md");
}

TEST_F(RecentFiles, EqualSpellingsLeaveOneEntryWrittenTheNewerWay) {
  const std::pair<std::string, std::string> same[] = {
      {"/d/notas.md", "/d//notas.md"},
      {"/d/notas.md", "/d/./notas.md"},
      {"/d/notas.md", "/d/notas.md/"},
      {"d/notas.md", "d///notas.md//"},
      {"./notas.md", "././notas.md"},
  };
  for (const auto& [older, newer] : same) {
    // The older spelling starts in second place, so the result shows both that the entry moved and
    // that its text was replaced by the newer one.
    recent = {"/outro.md", older};
    remember(newer);
    EXPECT_THAT(recent, ElementsAre(newer, "/outro.md")) << older << " then " << newer;
  }
}

TEST_F(RecentFiles, DifferentSpellingsThatAreNotTheSamePathBothStay) {
  // Paths are never resolved: case, "..", a leading "./" and relative versus
  // absolute all count as different.
  const std::pair<std::string, std::string> different[] = {
      {"/d/notas.md", "/d/Notas.md"},
      {"/d/notas.md", "/d/x/../notas.md"},
      {"notas.md", "./notas.md"},
      {"d/notas.md", "/d/notas.md"},
  };
  for (const auto& [older, newer] : different) {
    recent = {older};
    remember(newer);
    EXPECT_THAT(recent, ElementsAre(newer, older)) << older << " then " << newer;
  }
}

TEST_F(RecentFiles, TheLastDirectoryIsTheParentOfThePath) {
  // A bare file name gives an empty directory, which is a value of its own, while the root has no
  // parent and clears the field. Doubled slashes and a dot component before the name do not end up
  // in the result.
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"/home/ana/notas.md", "/home/ana"},
      {"/notas.md", "/"},
      {"docs/notas.md", "docs"},
      {"docs//notas.md", "docs"},
      {"docs/./notas.md", "docs"},
      {"./notas.md", "."},
      {"notas.md", ""},
      {"/", std::nullopt},
  };
  for (const auto& [path, expected] : cases) {
    // A value that no case expects, so a call that leaves the directory alone cannot pass.
    last_dir = "antes";
    remember(path);
    EXPECT_EQ(last_dir, expected) << "for " << path;
  }
}

TEST_F(RecentFiles, APathThatIsNotUtf8StaysOutSoTheSettingsCanStillBeWritten) {
  // The settings text holds UTF-8 only: one such entry made every later
  // settings write fail, losing the theme, the view and the list itself.
  struct Case {
    std::string path;
    std::optional<std::string> last_dir;
  };
  // The path and its parent are judged separately. In the first case only the file name is bad, so
  // the path is left out but /d is still recorded; in the second the directory itself is bad and
  // the previous one stays.
  const Case cases[] = {
      {"/d/n\xFF.md", "/d"},
      {"/d\xFF/n.md", "/antes"},
      {"n\xC3.md", ""},
  };
  for (const auto& [path, expected_dir] : cases) {
    recent = {"/d/a.md"};
    last_dir = "/antes";
    remember(path);
    EXPECT_THAT(recent, ElementsAre("/d/a.md")) << "for " << ::testing::PrintToString(path);
    EXPECT_EQ(last_dir, expected_dir) << "for " << ::testing::PrintToString(path);
    Settings settings;
    settings.recent = recent;
    settings.last_dir = last_dir;
    EXPECT_TRUE(write_settings(settings)) << "for " << ::testing::PrintToString(path);
  }
}

TEST(PruneRecent, DropsPathsThatAreGoneAndKeepsTheOrder) {
  TempDir dir;
  write_file(dir / "a.md", "a");
  write_file(dir / "c.md", "c");
  // A folder counts as present: pruning asks whether something exists at the path, not whether it
  // is a document.
  ASSERT_EQ(::mkdir((dir / "pasta").c_str(), 0755), 0);
  std::vector<std::string> recent = {dir / "c.md", dir / "sumiu.md", dir / "pasta", dir / "a.md",
                                     dir / "nada/b.md"};
  prune_recent(recent);
  EXPECT_THAT(recent, ElementsAre(dir / "c.md", dir / "pasta", dir / "a.md"));
}

TEST(PruneRecent, KeepsNoMoreThanTwelveOfAListReadFromStorage) {
  // The stored text may hold any number of entries; the menu shows twelve.
  TempDir dir;
  std::vector<std::string> recent;
  for (int i = 1; i <= 20; ++i) {
    write_file(dir / (std::to_string(i) + ".md"), "x");
    recent.push_back(dir / (std::to_string(i) + ".md"));
    // The missing entry sits among the first twelve on purpose. Dropping it before cutting gives 1
    // to 12; cutting first would leave only eleven, ending in 11.
    if (i == 3) recent.push_back(dir / "sumiu.md");
  }
  prune_recent(recent);
  ASSERT_EQ(recent.size(), 12u);
  EXPECT_EQ(recent.front(), dir / "1.md");
  EXPECT_EQ(recent.back(), dir / "12.md");
}

}  // namespace
}  // namespace tl::test
