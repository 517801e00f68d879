// The notation the tests write a text with its selection in.
#include "support/marked_text.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace tl::test {
namespace {

// In the notation ⟨ is the anchor and ⟩ the cursor, so a selection made backwards has ⟩ first.
// MarkedText holds the text, the anchor and the cursor, in that order.
struct ParseCase {
  const char* notation;
  MarkedText chars;  // positions in characters
  MarkedText bytes;  // the same in bytes
};

TEST(MarkedText, ParsesAndRendersBackInBothUnits) {
  // The two units differ only where a multi-byte character comes before a mark. In "😀⟨é😀⟩z" the
  // anchor is 1 character or 4 bytes in, and the cursor 3 characters or 4 + 2 + 4 = 10 bytes.
  const ParseCase cases[] = {
      {"a ⟨word⟩ b", {"a word b", 2, 6}, {"a word b", 2, 6}},
      {"a ⟩word⟨ b", {"a word b", 6, 2}, {"a word b", 6, 2}},
      {"ab⟨⟩c", {"abc", 2, 2}, {"abc", 2, 2}},
      {"⟨⟩", {"", 0, 0}, {"", 0, 0}},
      {"😀⟨é😀⟩z", {"😀é😀z", 1, 3}, {"😀é😀z", 4, 10}},
      {"é⟩\n😀⟨", {"é\n😀", 3, 1}, {"é\n😀", 7, 2}},
  };
  for (const ParseCase& c : cases) {
    ParsedMarks parsed = parse_marked(c.notation);
    // Has to stop the test on failure, because the value is dereferenced next.
    ASSERT_TRUE(parsed.value) << c.notation << ": " << parsed.error;
    EXPECT_EQ(*parsed.value, c.chars) << c.notation;
    EXPECT_EQ(render_marked(c.chars), c.notation);
    parsed = parse_marked(c.notation, Unit::Bytes);
    ASSERT_TRUE(parsed.value) << c.notation << ": " << parsed.error;
    EXPECT_EQ(*parsed.value, c.bytes) << c.notation;
    EXPECT_EQ(render_marked(c.bytes, Unit::Bytes), c.notation);
  }
}

TEST(MarkedText, BadNotationIsAnErrorNotACrash) {
  // Each mark must occur exactly once. An empty selection has to be written ⟨⟩: the reverse order
  // would be a second spelling of the same positions, and rendering could not give it back.
  for (const char* bad : {"", "no marks", "only ⟨ the anchor", "only the cursor ⟩", "⟨two⟨ anchors⟩",
                          "⟨two⟩ cursors⟩", "a caret ⟩⟨ backwards"}) {
    const ParsedMarks parsed = parse_marked(bad);
    EXPECT_FALSE(parsed.value) << bad;
    EXPECT_FALSE(parsed.error.empty()) << bad;
  }
  // The macro demands exactly one non-fatal failure, the one marked reports. The inner comparison
  // must therefore succeed, which shows that marked returns an empty MarkedText after reporting.
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(marked("⟨⟨⟩"), MarkedText{}), "has more than one ⟨");
}

// A position beyond the end is rendered as a message without marks, so a wrong result cannot equal
// a written expectation. In "é", 2 is the end in bytes but past it in characters.
TEST(MarkedText, PositionsPastTheEndNeverLookWellFormed) {
  EXPECT_EQ(render_marked("abc", 1, 2), "a⟨b⟩c");
  EXPECT_EQ(render_marked("abc", 3, 3), "abc⟨⟩");
  EXPECT_EQ(render_marked("abc", 1, 4), "abc (anchor 1, cursor 4, past the end)");
  EXPECT_EQ(render_marked("é", 2, 2, Unit::Bytes), "é⟨⟩");
  EXPECT_EQ(render_marked("é", 2, 2), "é (anchor 2, cursor 2, past the end)");
}

}  // namespace
}  // namespace tl::test
