/*
 * Exercises the personal word list and the spelling preferences, both kept as plain text. The word
 * tests follow one path: choosing the file, parsing its lines, writing a list and reading it back.
 * The preference tests do the same for a pair of settings, in memory only. Input that does not fit
 * is expected to be dropped line by line, without an error.
 */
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
  // A relative config folder is ignored as if it were unset. With no home folder either, there is
  // no path at all.
  EXPECT_EQ(personal_words_path("relative", "/home/a"), "/home/a/.config/tintaleaf/palavras.txt");
  EXPECT_EQ(personal_words_path(nullptr, nullptr), std::nullopt);
}

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> words;
};

TEST(PersonalWords, ReadingSkipsWhatIsNotAWord) {
  // Each bad line is dropped alone and its neighbours survive. The last text is given its length,
  // 23 bytes, because a plain literal would end at the NUL inside it.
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
  // The test creates neither cfg nor tintaleaf, so the write has to make the parent folders
  // itself.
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

#include "spelling/spelling_prefs.h"

namespace tl::test {
namespace {

TEST(SpellingPrefs, ReadBackWhatWasWritten) {
  // Both values differ from the defaults (true and an empty language), so a reader that ignored
  // the text would fail here.
  const spelling::SpellingPrefs prefs{false, "pt_PT"};
  EXPECT_EQ(spelling::read_prefs(spelling::write_prefs(prefs)), prefs);
}

TEST(SpellingPrefs, BrokenTextKeepsTheDefaults) {
  struct Case {
    std::string text;
    spelling::SpellingPrefs prefs;
  };
  // A rejected value leaves its own field alone: a language holding a path is refused while
  // enabled=false on the line before still counts. In the last case the 14th byte is a NUL, so the
  // value is not exactly "false" and the default stays.
  const Case cases[] = {
      {"", {true, ""}},
      {"lixo\n\xFF=\xFE\nenabled=talvez\n", {true, ""}},
      {"enabled=false\r\nlanguage=../../etc\n", {false, ""}},
      {"language=" + std::string(100, 'a') + "\nlanguage=en_US", {true, "en_US"}},
      {std::string("enabled=false\0", 14), {true, ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(spelling::read_prefs(c.text), c.prefs) << c.text;
}

}  // namespace
}  // namespace tl::test
