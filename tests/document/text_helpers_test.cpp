// The UTF-8, white space and path helpers the document logic is built on.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "document/path_parts.h"
#include "document/utf8.h"
#include "document/white_space.h"

namespace tl::test {
namespace {

// ---------------------------------------------------------------------------
// UTF-8

// A text whose characters are 1, 2, 3 and 4 bytes long, repeated so that
// character boundaries fall at every position within a block of eight bytes.
std::string mixed_text() {
  // One round is 1 + 2 + 3 + 4 = 10 bytes and 4 characters, so the whole text has 70 bytes and 28
  // characters.
  std::string t;
  for (int i = 0; i < 7; ++i) t += "aé日😀";
  return t;
}

TEST(Utf8Counting, CharCountAndByteOffsetAgreeWithAWalk) {
  const std::string text = mixed_text();
  for (std::size_t from = 0; from <= text.size(); ++from) {
    // A tail must begin at a character, so starts inside one are skipped. The size is tested first
    // because the loop also runs with from at the very end, where the tail is empty.
    if (from < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[from]))) continue;
    std::string_view tail = std::string_view(text).substr(from);
    // Holds the byte offset of each character, found by the first byte that is not a continuation
    // byte. Entry k is the expected byte_offset of k, and its position in the list is the expected
    // char_index.
    std::vector<std::size_t> boundaries;
    for (std::size_t i = 0; i < tail.size(); ++i)
      if (!utf8::is_continuation(static_cast<unsigned char>(tail[i]))) boundaries.push_back(i);
    ASSERT_EQ(utf8::char_count(tail), boundaries.size());
    for (std::size_t k = 0; k < boundaries.size(); ++k) {
      ASSERT_EQ(utf8::byte_offset(tail, k), boundaries[k]) << "from " << from << " index " << k;
      ASSERT_EQ(utf8::char_index(tail, boundaries[k]), k);
    }
    // The index just after the last character, and indices further on, mean the end of the text.
    EXPECT_EQ(utf8::byte_offset(tail, boundaries.size()), tail.size());
    EXPECT_EQ(utf8::byte_offset(tail, boundaries.size() + 5), tail.size());
  }
}

// advance takes a starting byte and a number of characters, and returns the byte reached with the
// count it really passed.
TEST(Utf8Counting, AdvanceReportsCharactersPassed) {
  const std::string text = "aé😀b";  // bytes: 1 + 2 + 4 + 1
  EXPECT_EQ(utf8::advance(text, 0, 2).offset, 3u);
  // From byte 1 it passes "é" and "😀", 2 + 4 bytes, and stops at 7.
  EXPECT_EQ(utf8::advance(text, 1, 2).offset, 7u);
  EXPECT_EQ(utf8::advance(text, 3, 1).chars, 1u);
  // Ten characters are asked for but only "é", "😀" and "b" are left, so it stops at the end and
  // reports 3.
  utf8::Advance past = utf8::advance(text, 1, 10);
  EXPECT_EQ(past.offset, text.size());
  EXPECT_EQ(past.chars, 3u);
  EXPECT_EQ(utf8::advance(text, text.size(), 3).chars, 0u);
  // A start beyond the text is brought back to its end.
  EXPECT_EQ(utf8::advance(text, text.size() + 4, 3).offset, text.size());
}

TEST(Utf8Decode, ScalarValuesAndReplacement) {
  struct Case {
    std::string bytes;
    char32_t cp;
    // The number of bytes decode should move past, which is at least one even for invalid input,
    // so a loop over a text makes progress.
    std::size_t length;
  };
  // A broken sequence is consumed as far as it could still have become a valid character.
  // "\xE2\x82x" gives 2 bytes and leaves the "x", while after "\xED" the byte "\xA0" is already
  // impossible, so only one byte goes.
  const Case cases[] = {
      {"a", U'a', 1},
      {"é", U'é', 2},
      {"€", U'€', 3},
      {"😀", U'😀', 4},
      {"\xC3", 0xFFFD, 1},              // truncated at the end
      {"\xE2\x82", 0xFFFD, 2},          // maximal subpart of a truncated sequence
      {"\xF0\x9F\x98", 0xFFFD, 3},
      {"\xE2\x82x", 0xFFFD, 2},
      {"\xC0\xAF", 0xFFFD, 1},          // overlong
      {"\xED\xA0\x80", 0xFFFD, 1},      // surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1},  // past U+10FFFF
      {"\x80", 0xFFFD, 1},
  };
  for (const Case& c : cases) {
    std::size_t offset = 0;
    EXPECT_EQ(utf8::decode(c.bytes, offset), c.cp) << testing::PrintToString(c.bytes);
    EXPECT_EQ(offset, c.length) << testing::PrintToString(c.bytes);
  }
}

// Unlike decode, this reports bad input with an empty result and leaves the offset alone. A U+FFFD
// that is really in the text can thus be told from an error.
TEST(Utf8DecodeValid, ScalarValuesOrNothingWithTheOffsetKept) {
  struct Case {
    std::string text;
    std::optional<char32_t> cp;
    std::size_t end;
  };
  // The null character is built with a count, because a string made from the literal "\0" would be
  // empty.
  const Case cases[] = {
      {std::string(1, '\0'), U'\0', 1}, {"a", U'a', 1},          {"é", U'é', 2},
      {"€", U'€', 3},                   {"😀", 0x1F600, 4},       {"\U0010FFFF", 0x10FFFF, 4},
      {"\uFFFD", 0xFFFD, 3},             {"\xC3", std::nullopt, 0}, {"\xC0\x80", std::nullopt, 0},
      {"\xE0\x80\x80", std::nullopt, 0}, {"\xED\xA0\x80", std::nullopt, 0}, {"\xF4\x90\x80\x80", std::nullopt, 0},
      {"\x80", std::nullopt, 0},         {"\xE2\x82", std::nullopt, 0},
  };
  for (const Case& c : cases) {
    std::size_t offset = 0;
    EXPECT_EQ(utf8::decode_valid(c.text, offset), c.cp) << testing::PrintToString(c.text);
    EXPECT_EQ(offset, c.end) << testing::PrintToString(c.text);
  }
}

TEST(Utf8Lossy, ReplacesEachMaximalInvalidSubpart) {
  struct Case {
    std::string bytes, expected;
  };
  // Each maximal broken part gives one U+FFFD. In the "€" case the first two bytes form one such
  // part, since the second "\xE2" starts a new, complete character. The three bytes of a surrogate
  // give three, as none can continue the one before.
  const Case cases[] = {
      {"", ""},
      {"olá 😀", "olá 😀"},
      {"caf\xC3", "caf\uFFFD"},
      {"a\xF0\x9F\x98" "b", "a\uFFFDb"},
      {"a\xE2\x82\xE2\x82\xAC", "a\uFFFD€"},
      {"\xC0\xAF", "\uFFFD\uFFFD"},
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"\xFF\xFE", "\uFFFD\uFFFD"},
      {"\uFFFD\xFF", "\uFFFD\uFFFD"},
  };
  for (const Case& c : cases) {
    std::string out = utf8::lossy(c.bytes);
    EXPECT_EQ(out, c.expected) << testing::PrintToString(c.bytes);
    EXPECT_TRUE(utf8::is_valid(out));
  }
}

TEST(Utf8Valid, RejectsIllFormedInput) {
  EXPECT_TRUE(utf8::is_valid(""));
  EXPECT_TRUE(utf8::is_valid("aé€😀\U0010FFFF"));
  // Covers truncated and overlong forms, a surrogate, values past U+10FFFF, a stray continuation
  // byte and a valid start with a cut-off end.
  for (std::string bad : {"\xC3", "\xC0\x80", "\xE0\x80\x80", "\xED\xBF\xBF", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80",
                          "\x80", "a\xE2\x82"}) {
    EXPECT_FALSE(utf8::is_valid(bad)) << testing::PrintToString(bad);
  }
}

// Values that UTF-8 cannot represent turn into U+FFFD, so the result is well formed for them too.
TEST(Utf8Encode, ReplacesSurrogatesAndOutOfRange) {
  EXPECT_EQ(utf8::encode(U'é'), "é");
  EXPECT_EQ(utf8::encode(0x1F600), "😀");
  EXPECT_EQ(utf8::encode(0xD800), "\uFFFD");
  EXPECT_EQ(utf8::encode(0x110000), "\uFFFD");
}

// ---------------------------------------------------------------------------
// White space

TEST(TrimWhiteSpace, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
  // The spaces next to the inner U+2003 stay, because trimming stops at the first character from
  // each side that is not white space.
  EXPECT_EQ(trim_white_space(" \t\u00A0a \u2003b\u3000\n\u0085"), "a \u2003b");
  EXPECT_EQ(trim_white_space("\u200B"), "\u200B");  // zero width space is not White_Space
  EXPECT_EQ(trim_white_space(" \u2028 "), "");
  EXPECT_EQ(trim_white_space(""), "");
  EXPECT_EQ(trim_white_space("\u00E9"), "\u00E9");
}

// ---------------------------------------------------------------------------
// Paths

TEST(PathComponents, SplitsLikeThePlatformPathType) {
  using K = path::ComponentKind;
  struct Case {
    std::string path;
    std::vector<path::Component> expected;
  };
  // Repeated and trailing separators vanish, and "." is kept only at the very start of a relative
  // path. ".." is kept as it stands, and a name that merely contains dots is an ordinary one.
  const Case cases[] = {
      {"", {}},
      {"/", {{K::Root, "/"}}},
      {"//a//b/", {{K::Root, "/"}, {K::Normal, "a"}, {K::Normal, "b"}}},
      {"./a/./b/.", {{K::CurDir, "."}, {K::Normal, "a"}, {K::Normal, "b"}}},
      {"/./a", {{K::Root, "/"}, {K::Normal, "a"}}},
      {"a/../b", {{K::Normal, "a"}, {K::ParentDir, ".."}, {K::Normal, "b"}}},
      {"..a/.b", {{K::Normal, "..a"}, {K::Normal, ".b"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(path::components(c.path), c.expected) << c.path;
}

TEST(PathSame, ComparesComponents) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  // Paths match when their components do, without asking the file system. "/a/../b" is not "/b",
  // since it could lead elsewhere if "a" is a symbolic link, and "./a" differs from "a" because a
  // leading "." is a component.
  const Case cases[] = {
      {"/a/b", "/a/b", true},       {"/a//b", "/a/b", true},     {"/a/b/", "/a/b", true},
      {"/a/./b", "/a/b", true},     {"/a/b/.", "/a/b", true},    {"./a", "a", false},
      {"/a/../b", "/b", false},     {"/a", "a", false},          {"/a/b", "/a/c", false},
      {"", "", true},               {"/", "//", true},
  };
  for (const Case& c : cases) EXPECT_EQ(path::same_path(c.a, c.b), c.same) << c.a << " vs " << c.b;
}

TEST(PathParent, DropsTheLastComponent) {
  struct Case {
    const char* path;
    // No value means there is no parent, as for the root or an empty path. A bare name has the
    // empty path as its parent, which is a different answer.
    std::optional<std::string> parent;
  };
  // The parent is found on the text alone, so that of "a/.." is "a". Separators and "." components
  // next to the dropped name go with it, as in "a/./b".
  const Case cases[] = {
      {"", std::nullopt}, {"/", std::nullopt}, {"notas.md", ""},  {"/notas.md", "/"},
      {"/a/b", "/a"},     {"/a/b/", "/a"},      {"a//b", "a"},     {"//a", "/"},
      {"./a", "."},       {"a/..", "a"},        {"a/./b", "a"},   {"/./a", "/"},
  };
  for (const Case& c : cases) EXPECT_EQ(path::parent(c.path), c.parent) << c.path;
}

TEST(PathFileName, OnlyOrdinaryNames) {
  EXPECT_EQ(path::file_name("/a/b.md"), "b.md");
  EXPECT_EQ(path::file_name("/a/b/"), "b");
  // ".." is a step to another directory and not a name, so no file name is returned, just as for
  // "." and the root.
  EXPECT_EQ(path::file_name("/a/.."), std::nullopt);
  EXPECT_EQ(path::file_name("."), std::nullopt);
  EXPECT_EQ(path::file_name("/"), std::nullopt);
}

TEST(PathDisplay, InvalidBytesShownAsReplacement) {
  // The result is meant for showing: the original byte is gone from it, so it can no longer be
  // used to open the file.
  EXPECT_EQ(path::display("/tmp/\xFFx.md"), "/tmp/\uFFFDx.md");
  EXPECT_EQ(path::display("/tmp/olá.md"), "/tmp/olá.md");
}

}  // namespace
}  // namespace tl::test
