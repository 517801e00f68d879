/*
 * Tests moving through UTF-8 text by character and by word, with positions in bytes. The word
 * steps are tables of marked strings: the anchor is the start, the cursor is the expected landing
 * place, and one body per direction checks them all. The character steps and word_at use plain
 * offsets, since they check several positions in one text.
 */
#include "text/char_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "support/marked_text.h"

namespace tl::test {
namespace {

using namespace tl::editor;

// Cases are written with ⟨ where the caret starts and ⟩ where it must land
// (support/marked_text.h, in bytes): "⟨hello⟩ world" steps forward from 0 to 5.
struct StepCase {
  const char* name;
  const char* marked;
};

// A suite of its own for each direction, so the two tables can reuse case names such as
// CrLfIsOneStep.
class NextWordTest : public testing::TestWithParam<StepCase> {};
TEST_P(NextWordTest, Lands) {
  // Bytes, not characters, because the stepping functions take byte offsets: "ação" ends at 6, not
  // 4.
  const MarkedText m = marked(GetParam().marked, Unit::Bytes);
  EXPECT_EQ(next_word_end(m.text, m.anchor), m.cursor);
}
// A step skips spaces and then one run of the same class, but it does not cross a line end on the
// way: from 3 in "foo  \nbar" it stops at 5, before the break. Starting at the break, it takes the
// break alone, and \r\n counts as one.
INSTANTIATE_TEST_SUITE_P(CharSteps, NextWordTest,
                         testing::Values(StepCase{"ToWordEnd", "⟨hello⟩ world"},
                                         StepCase{"OverSpacesThenWord", "hello⟨ world⟩ again"},
                                         StepCase{"PunctuationIsARun", "foo⟨...⟩bar"},
                                         StepCase{"AccentsAreLetters", "⟨ação⟩ x"},
                                         StepCase{"StopsAtLineEnd", "foo⟨  ⟩\nbar"},
                                         StepCase{"LineBreakIsAStep", "foo⟨\n⟩bar"},
                                         StepCase{"CrLfIsOneStep", "foo⟨\r\n⟩bar"},
                                         StepCase{"AtEnd", "foo⟨⟩"}),
                         [](const auto& info) { return std::string(info.param.name); });

class PrevWordTest : public testing::TestWithParam<StepCase> {};
TEST_P(PrevWordTest, Lands) {
  const MarkedText m = marked(GetParam().marked, Unit::Bytes);
  // The anchor is still the start, so in this table it stands to the right of the cursor.
  EXPECT_EQ(prev_word_start(m.text, m.anchor), m.cursor);
}
// Mirrors the forward table: spaces first, then the run before them, so "hello   " goes from 8 to
// 0. Leading spaces stop at the line start instead of reaching into the line above.
INSTANTIATE_TEST_SUITE_P(CharSteps, PrevWordTest,
                         testing::Values(StepCase{"ToWordStart", "hello ⟩world⟨"},
                                         StepCase{"OverSpacesThenWord", "⟩hello   ⟨world"},
                                         StepCase{"InsideAWord", "⟩hel⟨lo"},
                                         StepCase{"PunctuationIsARun", "foo⟩...⟨bar"},
                                         StepCase{"StopsAtLineStart", "foo\n⟩  ⟨bar"},
                                         StepCase{"LineBreakIsAStep", "foo⟩\n⟨bar"},
                                         StepCase{"CrLfIsOneStep", "foo⟩\r\n⟨bar"},
                                         StepCase{"AtStart", "⟨⟩foo"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CharSteps, EmojiIsOneCharacter) {
  // The emoji takes 4 bytes, 1 to 4, so "b" is at 5. Offset 3 falls inside it and is moved back to
  // 1.
  std::string text = "a😀b";
  EXPECT_EQ(next_char(text, 1), 5u);
  EXPECT_EQ(prev_char(text, 5), 1u);
  EXPECT_EQ(floor_boundary(text, 3), 1u);
  EXPECT_EQ(char_at(text, 1), U'😀');
}

TEST(CharSteps, CrLfIsOneStepButALoneCrIsACharacter) {
  // The pair sits at bytes 1 and 2 and is crossed as a whole, while the lone \r at 4 is one step.
  // At either end of the text the position stays where it is.
  std::string text = "a\r\nb\rc";
  EXPECT_EQ(next_char(text, 1), 3u);
  EXPECT_EQ(prev_char(text, 3), 1u);
  EXPECT_EQ(next_char(text, 4), 5u);
  EXPECT_EQ(prev_char(text, 0), 0u);
  EXPECT_EQ(next_char(text, text.size()), text.size());
}

TEST(CharSteps, WordAt) {
  // The character after the position decides, so 9 gives the comma although "hello" ends there. At
  // 16 a line break follows, so the word before it is taken. At 17 there are breaks on both sides,
  // and the range is empty.
  std::string text = "say hello, world\n\nend";
  EXPECT_EQ(word_at(text, 5), (std::pair<std::size_t, std::size_t>{4, 9}));    // inside "hello"
  EXPECT_EQ(word_at(text, 9), (std::pair<std::size_t, std::size_t>{9, 10}));   // the comma
  EXPECT_EQ(word_at(text, 16), (std::pair<std::size_t, std::size_t>{11, 16})); // line end: the word before
  EXPECT_EQ(word_at(text, 17), (std::pair<std::size_t, std::size_t>{17, 17})); // empty line
  EXPECT_EQ(word_at(text, 21), (std::pair<std::size_t, std::size_t>{18, 21})); // text end
  // Classes follow Unicode beyond ASCII: the ideographic full stop is punctuation, and U+3000, the
  // ideographic space, is a space.
  EXPECT_EQ(char_class(U'。'), CharClass::Punctuation);
  EXPECT_EQ(char_class(0x3000), CharClass::Space);
  EXPECT_EQ(char_class(U'ç'), CharClass::Word);
}

}  // namespace
}  // namespace tl::test
