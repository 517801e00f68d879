/*
 * Checks how code text is split into lines and how an x position becomes a byte offset, with a
 * fake measure so that no font is needed.
 */
#include "preview/layout/code_text.h"

#include <gtest/gtest.h>

#include "document/utf8.h"

namespace tl::test {
namespace {

using namespace tl::preview;

TEST(CodeText, LinesAreSeparatedByLineFeeds) {
  EXPECT_EQ(count_lines(""), 1u);
  EXPECT_EQ(count_lines("a\n\nb"), 3u);
  EXPECT_EQ(count_lines("a\n"), 2u);

  std::string_view code = "um\n\ntrês\r";
  auto line = [&](std::size_t i) {
    LineSpan s = line_span(code, i);
    return std::string(code.substr(s.begin, s.end - s.begin));
  };
  EXPECT_EQ(line(0), "um");
  EXPECT_EQ(line(1), "");
  EXPECT_EQ(line(2), "três\r");  // only the line feed separates lines
  EXPECT_EQ(line(9), "três\r");  // past the end: the last line
}

TEST(CodeText, BoundaryNearestToX) {
  // Ten per character, whatever its bytes, puts the boundaries at 0, 10, 20, 30 and 40: x = 16 is
  // nearest to 20, after the two-byte é, hence offset 3.
  auto measure = [](std::string_view ch) { return static_cast<float>(utf8::char_count(ch)) * 10.0f; };
  std::string_view line = "aé b";  // é is two bytes
  struct Case {
    float x;
    std::size_t offset;
  } cases[] = {{-5, 0}, {4, 0}, {6, 1}, {14, 1}, {16, 3}, {31, 4}, {36, 5}, {1000, 5}};
  for (const Case& c : cases) EXPECT_EQ(boundary_at_x(line, c.x, measure), c.offset) << "x = " << c.x;
}

}  // namespace
}  // namespace tl::test
