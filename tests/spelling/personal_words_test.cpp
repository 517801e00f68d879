// The personal word list: which lines are words, and adding a word to a
// list the user may have written, shared or linked by hand, which must come
// out of it byte for byte as it was, plus the one new line.
#include "spelling/personal_words.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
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
  WordSet words;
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

TEST(PersonalWords, ALineIsAppendedAsTheFileEndsItsLines) {
  EXPECT_EQ(line_to_append("", "novo"), "novo\n");
  EXPECT_EQ(line_to_append("a\n", "novo"), "novo\n");
  EXPECT_EQ(line_to_append("a", "novo"), "\nnovo\n");
  EXPECT_EQ(line_to_append("a\r\nb\r\n", "novo"), "novo\r\n");
  EXPECT_EQ(line_to_append("a\r\nb", "novo"), "\r\nnovo\r\n");
  EXPECT_EQ(line_to_append("\r", "novo"), "\nnovo\n");
}

std::string words_of_bytes(std::size_t bytes) {
  std::string text;
  for (std::size_t i = 0; text.size() < bytes; ++i) text += "palavra" + std::to_string(i) + "\n";
  return text;
}

// ---- a list as the user left it: what is read, and what adding a word does --

struct ListCase {
  const char* name;
  std::string bytes;                 // the file as the user left it
  std::string appended;              // what adding "Tintaleaf" puts after those bytes
  std::vector<std::string> read;     // words of the list the checker takes
  std::vector<std::string> not_read; // lines it passes over
  bool readable = true;              // false: too large to read at all
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

const std::string kBinary("\x7f" "ELF\x02\x01\x01\0\0\0\xff\xfe\n\x01\x02", 16);

const ListCase list_cases[] = {
    {"spaces", "São Paulo\nabc\n", "Tintaleaf\n", {"abc"}, {"São Paulo", "São"}},
    {"long_word", std::string(150, 'x') + "\nok\n", "Tintaleaf\n", {"ok"}, {std::string(150, 'x')}},
    {"tabs", "a\tb\n\tc\n", "Tintaleaf\n", {"c"}, {"a\tb", "a"}},
    {"invalid_utf8", "ok\n\xFF\xFEruim\n", "Tintaleaf\n", {"ok"}, {"\xFF\xFEruim"}},
    {"duplicates", "a\na\nb\na\n", "Tintaleaf\n", {"a", "b"}, {}},
    {"no_newline_at_end", "abc", "\nTintaleaf\n", {"abc"}, {}},
    {"crlf", "abc\r\ndef\r\n", "Tintaleaf\r\n", {"abc", "def"}, {"abc\r"}},
    {"crlf_no_newline_at_end", "abc\r\ndef", "\r\nTintaleaf\r\n", {"abc", "def"}, {}},
    {"empty", "", "Tintaleaf\n", {}, {}},
    {"binary", kBinary, "\nTintaleaf\n", {}, {}},
    {"over_4_mib", words_of_bytes(5 << 20), "Tintaleaf\n", {"palavra0", "palavra300000"}, {}},
    {"over_the_reading_limit", words_of_bytes(kMaxPersonalListBytes + 100), "Tintaleaf\n", {}, {}, false},
};

class PersonalList : public testing::TestWithParam<ListCase> {};

TEST_P(PersonalList, AddingAWordKeepsEveryByteOfTheUsersFile) {
  const ListCase& c = GetParam();
  TempDir dir;
  const std::string path = dir.write("palavras.txt", c.bytes);

  PersonalWords read = read_personal_words(path);
  if (c.readable) {
    ASSERT_TRUE(std::holds_alternative<WordSet>(read)) << std::get<FileError>(read).text;
    const WordSet& words = std::get<WordSet>(read);
    for (const std::string& w : c.read) EXPECT_TRUE(words.contains(w)) << w;
    for (const std::string& w : c.not_read) EXPECT_FALSE(words.contains(w)) << w;
  } else {
    ASSERT_TRUE(std::holds_alternative<FileError>(read));
    EXPECT_EQ(std::get<FileError>(read).text, "o arquivo é grande demais para abrir (o limite é 16 MiB)");
  }

  EXPECT_EQ(add_personal_word(path, "Tintaleaf"), std::nullopt);
  const std::string after = read_file(path);
  ASSERT_EQ(after.size(), c.bytes.size() + c.appended.size());
  EXPECT_TRUE(after.compare(0, c.bytes.size(), c.bytes) == 0) << "the user's bytes changed";
  EXPECT_EQ(after.substr(c.bytes.size()), c.appended);
  EXPECT_EQ(dir.entries(), std::set<std::string>{"palavras.txt"});
  if (c.readable) {
    PersonalWords again = read_personal_words(path);
    ASSERT_TRUE(std::holds_alternative<WordSet>(again));
    EXPECT_TRUE(std::get<WordSet>(again).contains("Tintaleaf"));
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PersonalList, testing::ValuesIn(list_cases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- what sits at the list's path ------------------------------------------

bool has_type(const std::string& path, mode_t type) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

ino_t inode_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

TEST(PersonalWords, AFifoAFolderOrADeviceIsNeitherReadNorReplaced) {
  // A FIFO was once replaced by a list of the one new word; opening it to
  // read without O_NONBLOCK would have waited for a writer for ever.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> plant;
    mode_t type;
    std::string kind;
  };
  std::vector<Case> cases = {
      {"a FIFO", [](auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }, S_IFIFO, "um FIFO"},
      {"a folder", [](auto& at) { ASSERT_EQ(::mkdir(at.c_str(), 0700), 0); }, S_IFDIR, "uma pasta"},
  };
  // A device of the test's own, in its own folder: only the superuser may make one.
  if (::geteuid() == 0)
    cases.push_back({"a device", [](auto& at) { ASSERT_EQ(::mknod(at.c_str(), S_IFCHR | 0600, ::makedev(1, 5)), 0); },
                     S_IFCHR, "um dispositivo"});
  for (const Case& c : cases) {
    for (bool through_link : {false, true}) {
      TempDir dir;
      const std::string special = dir / "especial";
      c.plant(special);
      std::string path = special;
      if (through_link) {
        path = dir / "palavras.txt";
        ASSERT_EQ(::symlink("especial", path.c_str()), 0);
      }
      const std::string error = "não é um arquivo comum (é " + c.kind + ")";
      PersonalWords read = read_personal_words(path);
      ASSERT_TRUE(std::holds_alternative<FileError>(read)) << c.what;
      EXPECT_EQ(std::get<FileError>(read).text, error) << c.what;
      auto added = add_personal_word(path, "Tintaleaf");
      ASSERT_TRUE(added) << c.what;
      EXPECT_EQ(added->text, error) << c.what;
      EXPECT_TRUE(has_type(special, c.type)) << c.what << " was replaced";
      EXPECT_EQ(has_type(path, S_IFLNK), through_link) << c.what;
    }
  }
}

TEST(PersonalWords, AMissingListIsCreatedWithItsFoldersAndReadsAsEmpty) {
  TempDir dir;
  const std::string path = dir / "cfg/tintaleaf/palavras.txt";
  PersonalWords read = read_personal_words(path);
  ASSERT_TRUE(std::holds_alternative<WordSet>(read));
  EXPECT_TRUE(std::get<WordSet>(read).empty());
  EXPECT_EQ(add_personal_word(path, "ação"), std::nullopt);
  EXPECT_EQ(read_file(path), "ação\n");
}

TEST(PersonalWords, ALinkedListStaysALinkAndItsFileGetsTheWord) {
  // A list kept with the user's other dotfiles and linked into place; one
  // link dangling because the other machine's copy is not there yet.
  for (bool dangling : {false, true}) {
    TempDir dir;
    const std::string real = dir / "dotfiles/palavras.txt";
    if (!dangling) {
      ASSERT_EQ(::mkdir((dir / "dotfiles").c_str(), 0700), 0);
      write_file(real, "meu\n");
    }
    const std::string link = dir / "palavras.txt";
    ASSERT_EQ(::symlink("dotfiles/palavras.txt", link.c_str()), 0);
    EXPECT_EQ(add_personal_word(link, "Tintaleaf"), std::nullopt);
    EXPECT_TRUE(has_type(link, S_IFLNK));
    EXPECT_EQ(read_file(real), dangling ? "Tintaleaf\n" : "meu\nTintaleaf\n");
  }
}

TEST(PersonalWords, AListThatIsNotOursToReplaceIsAppendedTo) {
  // A second hard link would keep the old list if the file were replaced
  // by a new one; a list too large to read whole is never rewritten. Both
  // get the line appended to the very file that is there.
  struct Case {
    const char* what;
    std::string bytes;
    bool hard_link;
  } cases[] = {
      {"a list with another hard link", "meu\n", true},
      {"a list over a mebibyte", words_of_bytes(2 << 20), false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.write("palavras.txt", c.bytes);
    if (c.hard_link) {
      ASSERT_EQ(::link(path.c_str(), (dir / "copia.txt").c_str()), 0);
    }
    const ino_t before = inode_of(path);
    EXPECT_EQ(add_personal_word(path, "Tintaleaf"), std::nullopt) << c.what;
    EXPECT_EQ(inode_of(path), before) << c.what << " was replaced";
    EXPECT_EQ(read_file(path), c.bytes + "Tintaleaf\n") << c.what;
    if (c.hard_link) {
      EXPECT_EQ(read_file(dir / "copia.txt"), c.bytes + "Tintaleaf\n");
    }
  }
}

TEST(PersonalWords, ASmallListOfOurOwnIsReplacedWholeKeepingItsMode) {
  // Replaced, not appended to: a crash leaves the old list or the new one,
  // never half a line.
  TempDir dir;
  const std::string path = dir.write("palavras.txt", "São Paulo\nmeu");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const ino_t before = inode_of(path);
  EXPECT_EQ(add_personal_word(path, "Tintaleaf"), std::nullopt);
  EXPECT_NE(inode_of(path), before);
  EXPECT_EQ(read_file(path), "São Paulo\nmeu\nTintaleaf\n");
  struct stat info {};
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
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
