/*
 * Checks that typed text is read as a one-based line and column, and that such a position becomes
 * a character index through a buffer's line index.
 */
#include "text/line_column.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "text/text_buffer.h"

namespace tl::test {
namespace {

using editor::LineColumn;
using editor::parse_line_column;

TEST(LineColumn, ReadsLineOrLineAndColumn) {
  struct Case {
    const char* typed;
    std::optional<LineColumn> read;
  } cases[] = {
      {"12", LineColumn{12, 1}}, {" 12 ", LineColumn{12, 1}}, {"12:5", LineColumn{12, 5}}, {"3 : 4", LineColumn{3, 4}},
      {"", std::nullopt},        {"0", std::nullopt},         {"12:", std::nullopt},         {":5", std::nullopt},
      {"1:0", std::nullopt},     {"-3", std::nullopt},        {"1e3", std::nullopt},         {"1234567890", std::nullopt},
      {"2:3:4", std::nullopt},
  };
  // A missing column reads as 1, and zero is refused in either place, so "12" gives 12:1 while
  // "1:0" gives nothing.
  for (const Case& c : cases) EXPECT_EQ(parse_line_column(c.typed), c.read) << c.typed;
}

TEST(LineColumn, PointsAtACharacterClampedToTheText) {
  editor::TextBuffer buffer;
  buffer.load("ação\nb\n");  // lines: "ação\n", "b\n", ""
  struct Case {
    LineColumn where;
    std::size_t at;
  } cases[] = {
      {{1, 1}, 0}, {{1, 3}, 2}, {{1, 9}, 4},  // past the end: before the line feed
      {{2, 1}, 5}, {{3, 1}, 7}, {{99, 5}, 7},  // past the last line: the last line
  };
  for (const Case& c : cases)
    EXPECT_EQ(editor::char_at(buffer.lines(), c.where).value, c.at) << c.where.line << ":" << c.where.column;
}

}  // namespace
}  // namespace tl::test
