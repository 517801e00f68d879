/*
 * Checks where a line breaks into rows at a given width, and how a layout maps between byte
 * offsets, rows and horizontal positions. Most cases use a measure of one unit per character, so
 * widths can be read as character counts. The first tests wrap single lines and check the text
 * classifiers. The later ones share a fixture whose string and layout must change together: the
 * string is edited first, then the layout is told what changed.
 */
#include "text/line_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/text_layout.h"

namespace tl::test {
namespace {

using namespace tl::editor;

// Cuts `line` into its rows for readable expectations.
std::vector<std::string> rows(std::string_view line, float width, const TextMeasure& m = fixed_pitch_measure(1)) {
  std::vector<std::uint32_t> starts;
  // The starts leave out the first row, which begins at 0: "hello world" at width 10 returns 2 and
  // stores just 6.
  std::size_t n = wrap_line(line, m, width, &starts);
  EXPECT_EQ(n, starts.size() + 1);
  std::vector<std::string> out;
  std::size_t from = 0;
  for (std::uint32_t s : starts) {
    out.emplace_back(line.substr(from, s - from));
    from = s;
  }
  out.emplace_back(line.substr(from));
  return out;
}

using Rows = std::vector<std::string>;

struct WrapCase {
  const char* name;
  std::string line;
  float width;
  Rows expected;
};

class WrapTest : public testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, Rows) { EXPECT_EQ(rows(GetParam().line, GetParam().width), GetParam().expected); }

// A break goes after the spaces, which may hang past the edge, and a word is cut only when it is
// wider than a whole row. In LongWordAfterAWord the 16 letters do not fit after "hi ", so they
// start a new row and are cut at 10; the remaining "klmnop end" fills exactly 10. A width of 0
// turns wrapping off.
INSTANTIATE_TEST_SUITE_P(
    LineWrap, WrapTest,
    testing::Values(
        WrapCase{"Empty", "", 10, {""}},
        WrapCase{"Fits", "hello", 10, {"hello"}},
        WrapCase{"ExactlyFits", "0123456789", 10, {"0123456789"}},
        WrapCase{"AtTheSpace", "hello world", 10, {"hello ", "world"}},
        WrapCase{"SpacesHangPastTheEdge", "hello          world", 10, {"hello          ", "world"}},
        WrapCase{"SeveralWords", "aa bb cc dd ee ff", 6, {"aa bb ", "cc dd ", "ee ff"}},
        WrapCase{"LongWordIsCut", "abcdefghijklmnopqrstuvwxyz", 10, {"abcdefghij", "klmnopqrst", "uvwxyz"}},
        WrapCase{"LongWordAfterAWord", "hi abcdefghijklmnop end", 10, {"hi ", "abcdefghij", "klmnop end"}},
        WrapCase{"LeadingSpaces", "    abcdefghij", 10, {"    ", "abcdefghij"}},
        WrapCase{"WideCharactersCountOnce", "😀😀😀😀😀 😀😀", 6, {"😀😀😀😀😀 ", "😀😀"}},
        WrapCase{"NoWrapWhenWidthIsZero", "hello world", 0, {"hello world"}},
        WrapCase{"CarriageReturnHangs", "hello    \r", 8, {"hello    \r"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineWrap, TabsAdvanceToTheNextStop) {
  // Stops every 4 units: "a\tb" is a at 0, tab to 4, b at 4..5.
  TextMeasure m = fixed_pitch_measure(1, 4);
  EXPECT_FLOAT_EQ(measure_width("a\tb", m), 5);
  EXPECT_FLOAT_EQ(measure_width("abcd\tb", m), 9);  // a tab at a stop goes to the next one
  // The second tab runs from 6 to 8, past the width of 7, and hangs like a space, so only "ef"
  // moves down.
  EXPECT_EQ(rows("ab\tcd\tef", 7, m), (Rows{"ab\tcd\t", "ef"}));
}

TEST(LineWrap, UsesRealWidthsOfWideCharacters) {
  TextMeasure m = fixed_pitch_measure(1);
  m.other = [](char32_t cp) { return cp >= 0x3000 ? 2.0f : 1.0f; };  // CJK twice as wide
  // Three characters of 2 units fill a row of 6. With no spaces to break at, the text is cut
  // between characters.
  EXPECT_EQ(rows("日本語テキスト", 6, m), (Rows{"日本語", "テキス", "ト"}));
}

TEST(LineWrap, PrintableAsciiCheck) {
  EXPECT_TRUE(is_printable_ascii("The quick brown fox ~ 0123456789 {}"));
  EXPECT_TRUE(is_printable_ascii(""));
  EXPECT_FALSE(is_printable_ascii("a long line with a tab\there"));
  // The space after \x7f also ends the hex escape, which would otherwise take in any hex digits
  // that follow.
  EXPECT_FALSE(is_printable_ascii("a long line with a DEL \x7f here"));
  EXPECT_FALSE(is_printable_ascii("a long line with acção here"));
  EXPECT_FALSE(is_printable_ascii("x\r"));
}

TEST(LineWrap, NarrowTextCheck) {
  // Letters of one or two bytes count as narrow, whatever their script; control characters do not.
  EXPECT_TRUE(is_narrow_text("Ação não é só texto: Ελληνικά, кириллица, עברית."));
  EXPECT_FALSE(is_narrow_text("a line with an ellipsis … in it"));  // three bytes
  EXPECT_FALSE(is_narrow_text("a line with an emoji 😀 in it......."));
  EXPECT_FALSE(is_narrow_text("a line with a tab\tin it..........."));
  EXPECT_FALSE(is_narrow_text("a line with a DEL \x7f in it........"));
}

TEST(LineWrap, ShortLinesOfWideCharactersStillWrap) {
  // Nothing is skipped when the bounds say the line may not fit.
  TextMeasure m = fixed_pitch_measure(1);
  m.other = [](char32_t cp) { return cp >= 0x3000 ? 2.0f : 1.0f; };
  // The bound goes up along with the widths. At one unit each the three characters would seem to
  // fit in 5, but they take 6.
  m.widest_any = 2;
  EXPECT_EQ(rows("日本語", 5, m), (Rows{"日本", "語"}));
  m.widest_two_byte = 4;  // an accented letter four units wide
  m.other = [](char32_t cp) { return cp == U'é' ? 4.0f : 1.0f; };
  EXPECT_EQ(rows("éé", 5, m), (Rows{"é", "é"}));
}

// ---------------------------------------------------------------------------
// The layout: rows of a text and the caret at wrap points.

class LayoutTest : public testing::Test {
 protected:
  void SetUp() override {
    // The measure and width are set before the rebuild because the row counts depend on them.
    layout.configure(fixed_pitch_measure(1), 10);
    layout.rebuild(text);
  }
  std::string row_text(std::size_t r) {
    auto row = layout.row(text, r);
    return text.substr(row.begin, row.end - row.begin);
  }
  std::string text = "hello world again\n\nabcdefghijklmno\r\nend";
  TextLayout layout;
};

TEST_F(LayoutTest, RowsOfTheText) {
  // The lines give 3, 1, 2 and 1 rows. Line feeds and the carriage return before one are not part
  // of a row's range.
  ASSERT_EQ(layout.row_count(), 7u);
  const char* expected[] = {"hello ", "world ", "again", "", "abcdefghij", "klmno", "end"};
  for (std::size_t r = 0; r < 7; ++r) EXPECT_EQ(row_text(r), expected[r]) << "row " << r;
}

TEST_F(LayoutTest, CaretAtAWrapPointShowsOnEitherRow) {
  // Offset 6 is both the end of "hello " and the start of "world ".
  EXPECT_EQ(layout.place(text, 6, false).row, 1u);
  EXPECT_FLOAT_EQ(layout.place(text, 6, false).x, 0);
  // The flag keeps the caret on the earlier row, after the hanging space, which counts towards x.
  EXPECT_EQ(layout.place(text, 6, true).row, 0u);
  EXPECT_FLOAT_EQ(layout.place(text, 6, true).x, 6);
}

TEST_F(LayoutTest, HitTesting) {
  // A hit goes to the nearer character edge: 1.4 rounds down to 1, 1.6 up to 2.
  EXPECT_EQ(layout.hit(text, 0, 1.4f).offset, 1u);
  EXPECT_EQ(layout.hit(text, 0, 1.6f).offset, 2u);
  auto past_end = layout.hit(text, 0, 50);
  EXPECT_EQ(past_end.offset, 6u);
  // Offset 6 is shared by two rows, so the hit has to say which one was meant. The last row of a
  // line shares its end with no other row, so the flag stays false there.
  EXPECT_TRUE(past_end.at_row_end);
  auto line_end = layout.hit(text, 5, 50);  // "klmno" before "\r\n"
  EXPECT_EQ(line_end.offset, text.find('\r'));
  EXPECT_FALSE(line_end.at_row_end);
}

TEST_F(LayoutTest, EditsKeepRowsCurrent) {
  std::size_t at = text.find("again");
  text.insert(at, "and ");
  layout.edited(text, at, 0, 4);
  EXPECT_EQ(row_text(1), "world and ");
  EXPECT_EQ(row_text(2), "again");
  // "hello world again\n" is 18 bytes, and the insertion above added 4.
  text.erase(0, 18 + 4);  // the first line
  layout.edited(text, 0, 22, 0);
  EXPECT_EQ(row_text(0), "");
  EXPECT_EQ(row_text(1), "abcdefghij");
  EXPECT_FALSE(layout.sync(text));
}

TEST_F(LayoutTest, NewWidthRecountsRows) {
  EXPECT_TRUE(layout.configure(fixed_pitch_measure(1), 100));
  // The new width takes effect on the row count here, where the text is supplied. At 100 units
  // each of the four lines fits in one row.
  layout.sync(text);
  EXPECT_EQ(layout.row_count(), 4u);
  EXPECT_FALSE(layout.configure(fixed_pitch_measure(1), 100));
}

}  // namespace
}  // namespace tl::test
