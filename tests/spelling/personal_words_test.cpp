#include "spelling/personal_words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tl::test {
namespace {

using namespace spelling;

TEST(PersonalWords, PathFollowsTheXdgConfigFolder) {
  EXPECT_EQ(personal_words_path("/x/cfg", "/home/a"), "/x/cfg/tintaleaf/palavras.txt");
  EXPECT_EQ(personal_words_path(nullptr, "/home/a"), "/home/a/.config/tintaleaf/palavras.txt");
  EXPECT_EQ(personal_words_path("relative", "/home/a"), "/home/a/.config/tintaleaf/palavras.txt");
  EXPECT_EQ(personal_words_path(nullptr, nullptr), std::nullopt);
}

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
};

TEST(PersonalWords, ReadingSkipsWhatIsNotAWord) {
  const ParseCase cases[] = {
      {"one_per_line", "Tintaleaf\nmarkdown\n", {"Tintaleaf", "markdown"}},
      {"trimmed_and_crlf", "  abc \r\n\n\t\n", {"abc"}},
      {"repeated_once", "a\na\nb\n", {"a", "b"}},
      {"bad_utf8_line", "ok\n\xFF\xFEruim\nfim", {"ok", "fim"}},
      {"overlong_line", std::string(500, 'x') + "\ncurta\n", {"curta"}},
      {"inner_space_or_nul", std::string("duas palavras\nnu\0l\nsim\n", 23), {"sim"}},
  };
  for (const ParseCase& c : cases) EXPECT_EQ(parse_personal_words(c.text), c.words) << c.name;
}

TEST(PersonalWords, WrittenListReadsBack) {
  TempDir dir;
  const std::string path = dir / "cfg/tintaleaf/palavras.txt";
  EXPECT_EQ(write_personal_words(path, {"Tintaleaf", "ação"}), std::nullopt);
  EXPECT_EQ(read_file(path), "Tintaleaf\nação\n");
  EXPECT_EQ(read_personal_words(path), (std::vector<std::string>{"Tintaleaf", "ação"}));
}

TEST(PersonalWords, AFolderOrAMissingFileIsAnEmptyList) {
  TempDir dir;
  EXPECT_TRUE(read_personal_words(dir.path()).empty());
  EXPECT_TRUE(read_personal_words(dir / "none").empty());
}

}  // namespace
}  // namespace tl::test
