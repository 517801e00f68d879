/*
 * Checks character, word and line counts, caret positions, the formatted count text and the name
 * shown for a document. Each area has a table of named cases run by a parameterized test. Counts
 * and caret positions are also compared with slow reference functions on the same set of generated
 * texts. The block-wise counters are tested through a table of function pointers, so that each one
 * compiled in must give the same answers. Positions and character counts are in code points, not
 * bytes.
 */
#include "document/document.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "document/text_counts.h"
#include "document/utf8.h"
#include "document/white_space.h"

namespace tl {

// gtest finds PrintTo by argument-dependent lookup, which searches the namespace of the printed
// type and skips unnamed namespaces nested in it. That is why this stands outside the unnamed
// namespace below.
void PrintTo(const TextStats& s, std::ostream* os) {
  *os << "{chars " << s.chars << ", words " << s.words << ", lines " << s.lines << "}";
}
void PrintTo(const CaretPosition& p, std::ostream* os) { *os << "Ln " << p.line << ", Col " << p.column; }

namespace {

// ---------------------------------------------------------------------------
// Counts

struct StatsCase {
  const char* name;
  std::string text;
  TextStats expected;  // chars, words, lines
};

void PrintTo(const StatsCase& c, std::ostream* os) { *os << c.name; }

class StatsTest : public testing::TestWithParam<StatsCase> {};

TEST_P(StatsTest, Counts) { EXPECT_EQ(stats(GetParam().text), GetParam().expected); }

// Lines are the line feeds, plus one if the text does not end in a line feed: "a\nb" has 2, "a\n"
// has 1 and the empty text 0. A lone carriage return separates words but ends no line. In the last
// case the spaces sit at bytes 7, 16 and 24, the last byte of one eight-byte block and the first
// bytes of two others.
INSTANTIATE_TEST_SUITE_P(
    Document, StatsTest,
    testing::Values(StatsCase{"Empty", "", {0, 0, 0}}, StatsCase{"OneLetter", "a", {1, 1, 1}},
                    StatsCase{"LetterLineFeed", "a\n", {2, 1, 1}},
                    StatsCase{"TwoLines", "a\nb", {3, 2, 2}},
                    StatsCase{"TrailingEmptyLine", "a\n\n", {3, 1, 2}},
                    StatsCase{"LoneLineFeed", "\n", {1, 0, 1}},
                    StatsCase{"CarriageReturnLineFeed", "a\r\nb", {4, 2, 2}},
                    StatsCase{"LoneCarriageReturn", "a\rb", {3, 2, 1}},
                    StatsCase{"AccentedLetters", "olá mundo\n", {10, 2, 1}},
                    StatsCase{"OnlySpacesAndLineFeeds", "   \n \n  \t", {9, 0, 3}},
                    StatsCase{"NoBreakSpaceSeparates", "a\u00A0b", {3, 2, 1}},
                    StatsCase{"IdeographicSpaceSeparates", "日本\u3000語", {4, 2, 1}},
                    StatsCase{"ZeroWidthSpaceJoins", "a\u200Bb", {3, 1, 1}},
                    StatsCase{"Emoji", "😀 x😀", {4, 2, 1}},
                    StatsCase{"QuotesAndDashes", "“sim” — não…", {12, 3, 1}},
                    StatsCase{"LongAsciiAcrossBlocks", "the quick brown fox\njumps over\tthe lazy dog\n",
                              {44, 9, 2}},
                    StatsCase{"SpacesAtBlockEdges", "1234567 89abcdef ghijklm n", {26, 4, 1}}),
    [](const auto& info) { return info.param.name; });

// Every counter the editor may use, so that each is checked on this machine.
struct Counter {
  // The name goes into failure messages, since one test body runs all the counters.
  const char* name;
  TextStats (*count)(std::string_view);
};
// A counter added here is picked up by every test that loops over this table. The sixteen-byte one
// is listed only where the compiler targets SSE2.
const Counter counters[] = {
    {"stats", stats},
    {"eight_at_a_time", text_counts::eight_at_a_time},
#if defined(__SSE2__)
    {"sixteen_at_a_time", text_counts::sixteen_at_a_time},
#endif
};

// Every White_Space character separates words; lookalikes do not. The
// character is padded so that it sits at every position within a block and
// straddles the blocks' boundaries.
TEST(StatsWhiteSpace, EachWhiteSpaceCharacterSeparatesWords) {
  const char32_t spaces[] = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x20,   0x85,   0xA0,   0x1680,
                             0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
                             0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
  for (const Counter& counter : counters) {
    for (char32_t cp : spaces) {
      // Pads 0 to 17 start the character at every offset of an eight-byte and of a sixteen-byte
      // block, and let longer characters lie across the boundaries at 8 and 16.
      for (int pad = 0; pad < 18; ++pad) {
        // The trailing spaces vary the distance from the last letter to the end of the text and
        // must add no word. With pad 8 and U+3000, the separator takes bytes 8 to 10, "y" is byte
        // 11 and three spaces follow.
        std::string text = std::string(pad, 'x') + utf8::encode(cp) + "y" + std::string(pad % 5, ' ');
        // With no padding there is no word before the separator, so only "y" counts.
        EXPECT_EQ(counter.count(text).words, pad == 0 ? 1u : 2u)
            << counter.name << " U+" << std::hex << static_cast<std::uint32_t>(cp) << std::dec << " pad " << pad;
      }
    }
  }
}

TEST(StatsWhiteSpace, LookalikesDoNotSeparateWords) {
  // Many of these are direct neighbours of a white space character, such as U+0084 and U+00A1, or
  // U+2027 and U+202A around U+2028 and U+2029. A range that is off by one therefore splits the
  // word and fails.
  const char32_t others[] = {0x84,   0xA1,   0x180E, 0x1681, 0x200B, 0x200C, 0x200D, 0x2027, 0x202A,
                             0x202E, 0x2030, 0x205E, 0x2060, 0x3001, 0xFEFF, 0x1F600, 0x00C2, 0x00E1, 0x0800};
  for (const Counter& counter : counters) {
    for (char32_t cp : others) {
      for (int pad = 1; pad < 18; ++pad) {
        std::string text = std::string(pad, 'x') + utf8::encode(cp) + "y";
        EXPECT_EQ(counter.count(text).words, 1u)
            << counter.name << " U+" << std::hex << static_cast<std::uint32_t>(cp) << std::dec << " pad " << pad;
      }
    }
  }
}

// The counters look for multi-byte spaces only at the bytes that can lead
// one; every other character, in every plane, must keep a word whole.
TEST(StatsWhiteSpace, CountersSplitWordsExactlyWhereWhiteSpaceIs) {
  for (const Counter& counter : counters) {
    for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
      // Surrogates are not characters and have no valid UTF-8 form; encode would turn them into
      // U+FFFD.
      if (cp >= 0xD800 && cp <= 0xDFFF) continue;
      const std::string text = "xxxxxxx" + utf8::encode(cp) + "y";  // straddles the first block's end
      // Stops at the first mismatch, since a broken counter could otherwise report over a million
      // failures. Here is_white_space is the yardstick.
      ASSERT_EQ(counter.count(text).words, is_white_space(cp) ? 2u : 1u)
          << counter.name << " U+" << std::hex << static_cast<std::uint32_t>(cp);
    }
  }
}

// A plain character-by-character reading of the definitions, to compare the
// block-wise counters with on many texts.
bool reference_is_space(char32_t c) {
  // Spelled out here instead of calling is_white_space, so that a mistake in that function shows
  // up as a disagreement. It accepts the same 25 characters that the test above lists.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Counts a word at its first character, when a non-space follows a space or the start of the text.
// This gives the definition that the faster counters have to match.
TextStats reference_stats(std::string_view text) {
  TextStats s;
  bool in_word = false;
  for (std::size_t i = 0; i < text.size();) {
    // decode moves i past the character it read, which is why the loop has no increment of its
    // own.
    char32_t c = utf8::decode(text, i);
    ++s.chars;
    if (c == '\n') ++s.lines;
    bool space = reference_is_space(c);
    if (!space && !in_word) ++s.words;
    in_word = !space;
  }
  // Text after the last line feed is a line too: "a\nb" has one line feed and two lines, while
  // "a\n" stays at one.
  if (!text.empty() && text.back() != '\n') ++s.lines;
  return s;
}

// Takes an index in characters and returns a line and column that both start at 1. The column
// counts characters since the last line feed, so a carriage return takes up a column.
CaretPosition reference_caret(std::string_view text, std::size_t index) {
  // An index past the end becomes the size of the text, so the caret then stands at its end.
  std::size_t b = utf8::byte_offset(text, index);
  CaretPosition pos;
  std::size_t last_lf = std::string_view::npos;
  for (std::size_t i = 0; i < b; ++i) {
    if (text[i] == '\n') {
      ++pos.line;
      last_lf = i;
    }
  }
  // The line starts just after the last line feed before the caret, or at 0 without one. For
  // "a\r\nb" and index 3 the line feed is at byte 2, so from and b are both 3 and the column is 1.
  std::size_t from = last_lf == std::string_view::npos ? 0 : last_lf + 1;
  pos.column = 1 + utf8::char_count(text.substr(from, b - from));
  return pos;
}

// Mixes characters of one to four bytes, spaces of several kinds and lookalikes, so that words,
// lines and block boundaries meet in many combinations.
std::vector<std::string> random_texts() {
  const std::vector<std::string> pieces = {"a",  "b",  "Z",  " ",  "\n",      "\r\n",     "\t",       "é",
                                           "ç",  "😀", "日", "—",  "\u00A0", "\u3000",   "\u200B",   "\u2028",
                                           "“", "\u0085", "\u1680", "\u202F", "\u205F", "\u200A", "\r", "\u00B7"};
  // The fixed seed makes a failure repeatable. The standard fixes the numbers mt19937 yields but
  // not those of the distributions, so plain remainders are used below.
  std::mt19937 rng(20240611);
  std::vector<std::string> texts;
  for (int n = 0; n < 3000; ++n) {
    std::string t;
    // The length is 0 to 59 pieces, so a text can also be empty.
    std::size_t len = rng() % 60;
    for (std::size_t k = 0; k < len; ++k) t += pieces[rng() % pieces.size()];
    texts.push_back(std::move(t));
  }
  return texts;
}

TEST(StatsReference, AgreesWithCharacterByCharacterCount) {
  const std::vector<std::string> texts = random_texts();
  for (const Counter& counter : counters) {
    for (const std::string& text : texts) {
      ASSERT_EQ(counter.count(text), reference_stats(text)) << counter.name << " " << testing::PrintToString(text);
    }
  }
}

TEST(CaretReference, AgreesWithCharacterByCharacterWalk) {
  for (const std::string& text : random_texts()) {
    std::size_t n = utf8::char_count(text);
    // Goes one past the last valid caret position, n, to cover an index beyond the end as well.
    for (std::size_t c = 0; c <= n + 1; ++c) {
      ASSERT_EQ(cursor_position(text, c), reference_caret(text, c)) << testing::PrintToString(text) << " at " << c;
    }
  }
}

TEST(FormatStats, WordsCharactersLines) {
  // The braces hold characters, words and lines, but the text puts words first. Numbers are
  // written without grouping, and the nouns stay plural even for 1.
  EXPECT_EQ(format_stats({10, 2, 1}), "2 palavras · 10 caracteres · 1 linhas");
  EXPECT_EQ(format_stats({}), "0 palavras · 0 caracteres · 0 linhas");
  EXPECT_EQ(format_stats({12345678, 1234567, 98765}), "1234567 palavras · 12345678 caracteres · 98765 linhas");
}

// ---------------------------------------------------------------------------
// Caret position

struct CaretCase {
  const char* name;
  std::string text;
  // Counted in characters, and allowed to lie beyond the end of the text.
  std::size_t index;
  CaretPosition expected;
};

void PrintTo(const CaretCase& c, std::ostream* os) { *os << c.name; }

class CaretTest : public testing::TestWithParam<CaretCase> {};

TEST_P(CaretTest, LineAndColumn) {
  EXPECT_EQ(cursor_position(GetParam().text, GetParam().index), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Document, CaretTest,
    testing::Values(CaretCase{"EmptyText", "", 0, {1, 1}}, CaretCase{"EmptyTextPastEnd", "", 7, {1, 1}},
                    CaretCase{"InsideFirstLine", "abc", 2, {1, 3}},
                    CaretCase{"BeforeCarriageReturn", "a\r\nb", 1, {1, 2}},
                    CaretCase{"BetweenCarriageReturnAndLineFeed", "a\r\nb", 2, {1, 3}},
                    CaretCase{"AfterLineFeed", "a\r\nb", 3, {2, 1}},
                    CaretCase{"EndOfText", "a\r\nb", 4, {2, 2}},
                    CaretCase{"PastEndIsEnd", "a\r\nb", 400, {2, 2}},
                    CaretCase{"AfterFinalLineFeed", "a\n", 2, {2, 1}},
                    CaretCase{"AccentedLetters", "olá\nmundo", 3, {1, 4}},
                    CaretCase{"Emoji", "😀😀\n😀x", 4, {2, 2}},
                    CaretCase{"LongLines", "0123456789abcdef\n0123456789abcdef\nxyz", 36, {3, 3}},
                    CaretCase{"ManyLineFeedsInOneBlock", "\n\n\n\n\n\n\n\n\n\nab", 11, {11, 2}}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Display name

struct NameCase {
  const char* name;
  // Without a value the document has no file yet, and the placeholder title is expected.
  std::optional<std::string> path;
  std::string expected;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }

class DisplayNameTest : public testing::TestWithParam<NameCase> {};

TEST_P(DisplayNameTest, Name) {
  Document doc;
  doc.path = GetParam().path;
  EXPECT_EQ(display_name(doc), GetParam().expected);
}

// The name is the last ordinary component: trailing separators and "." are passed over, while a
// path ending in ".." or holding no name gives the placeholder title. Invalid bytes come out as
// U+FFFD. The first invalid literal is cut in two because a hex escape would otherwise take the
// "b" as another digit.
INSTANTIATE_TEST_SUITE_P(
    Document, DisplayNameTest,
    testing::Values(NameCase{"NoPath", std::nullopt, "Sem título"},
                    NameCase{"FileName", "/home/ana/notas.md", "notas.md"},
                    NameCase{"BareName", "notas.md", "notas.md"},
                    NameCase{"TrailingSeparator", "/home/ana/docs/", "docs"},
                    NameCase{"DoubledSeparators", "//home//ana//docs//", "docs"},
                    NameCase{"ParentDirectory", "/home/ana/..", "Sem título"},
                    NameCase{"CurrentDirectory", ".", "Sem título"},
                    NameCase{"CurrentDirectoryAfterName", "/home/ana/.", "ana"},
                    NameCase{"Root", "/", "Sem título"},
                    NameCase{"EmptyPath", "", "Sem título"},
                    NameCase{"InvalidUtf8", std::string("/tmp/a\xFF" "b.md"), "a\uFFFDb.md"},
                    NameCase{"TruncatedSequence", std::string("/tmp/caf\xC3"), "caf\uFFFD"},
                    NameCase{"HiddenFile", "/home/ana/.notas", ".notas"}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tl::test
