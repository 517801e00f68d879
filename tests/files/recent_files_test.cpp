#include "app/files/recent_files.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "temp_dir.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using ::testing::Optional;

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
    last_dir = "antes";
    remember(path);
    EXPECT_EQ(last_dir, expected) << "for " << path;
  }
}

TEST(PruneRecent, DropsPathsThatAreGoneAndKeepsTheOrder) {
  testing::TempDir dir;
  testing::write_file(dir / "a.md", "a");
  testing::write_file(dir / "c.md", "c");
  ASSERT_EQ(::mkdir((dir / "pasta").c_str(), 0755), 0);
  std::vector<std::string> recent = {dir / "c.md", dir / "sumiu.md", dir / "pasta", dir / "a.md",
                                     dir / "nada/b.md"};
  prune_recent(recent);
  EXPECT_THAT(recent, ElementsAre(dir / "c.md", dir / "pasta", dir / "a.md"));
}

}  // namespace
}  // namespace tl
