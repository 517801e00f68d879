/*
 * Runs the formatting commands on small texts and checks the new text together with the new
 * selection. Both sides of a case are written in a notation where ⟨ marks the start of the
 * selection and ⟩ its end, so a single string comparison covers everything. The first input string
 * is parsed into text and two character indices, passed to format_text, and the result is rendered
 * back into the notation. Later tests call the underlying functions directly for indices that are
 * past the end or reversed, and check how format kinds compare.
 */
#include "document/formatting.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/marked_text.h"

namespace tl::test {
namespace {

// Positions are rendered in characters, the unit of CharIndex. A result whose selection lies
// beyond its text comes out as a message and so cannot match a case.
std::string render(const FormatResult& r) { return render_marked(r.text, r.start.value, r.end.value); }

// Both texts carry their selection marks, and a caret is written ⟨⟩.
struct FormatCase {
  const char* name;
  FormatKind kind;
  const char* before;
  const char* after;
};

void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, RewritesTextAndSelection) {
  const MarkedText in = marked(GetParam().before);
  // The marks become plain character indices here, so a multi-byte character in front of the
  // selection moves it by one, not by its bytes.
  EXPECT_EQ(render(format_text(GetParam().kind, in.text, CharIndex{in.anchor}, CharIndex{in.cursor})), GetParam().after);
}

// Wrapping never looks for markers that are already there, so a second Bold adds a second pair.
// The selection stays on the same characters: "palavra" runs from 2 to 9 before and from 4 to 11
// after, moved by the opening "**".
INSTANTIATE_TEST_SUITE_P(
    Wrap, FormatTest,
    testing::Values(
        FormatCase{"BoldEmptyDocument", FormatKind::Bold, "⟨⟩", "**⟨⟩**"},
        FormatCase{"BoldWord", FormatKind::Bold, "a ⟨palavra⟩ b", "a **⟨palavra⟩** b"},
        FormatCase{"BoldTwiceAddsSecondPair", FormatKind::Bold, "a **⟨palavra⟩** b", "a ****⟨palavra⟩**** b"},
        FormatCase{"BoldCaret", FormatKind::Bold, "ab⟨⟩c", "ab**⟨⟩**c"},
        FormatCase{"Italic", FormatKind::Italic, "⟨x⟩", "*⟨x⟩*"},
        FormatCase{"Strikethrough", FormatKind::Strikethrough, "⟨x⟩", "~~⟨x⟩~~"},
        FormatCase{"InlineCode", FormatKind::InlineCode, "⟨x⟩", "`⟨x⟩`"},
        FormatCase{"EmojiAroundAndInside", FormatKind::Bold, "😀⟨é😀⟩z", "😀**⟨é😀⟩**z"},
        FormatCase{"AcrossLines", FormatKind::Italic, "a⟨b\r\nc⟩d", "a*⟨b\r\nc⟩*d"}),
    [](const auto& info) { return info.param.name; });

// A link leaves its "url" placeholder selected, ready to be typed over: in "ver [site](url) já"
// that is 11 to 14. A code block puts a caret at the start of its content instead, and its fences
// go in right at the selection, even in the middle of a line.
INSTANTIATE_TEST_SUITE_P(
    Templates, FormatTest,
    testing::Values(FormatCase{"LinkWord", FormatKind::Link, "ver ⟨site⟩ já", "ver [site](⟨url⟩) já"},
                    FormatCase{"LinkCaret", FormatKind::Link, "⟨⟩", "[](⟨url⟩)"},
                    FormatCase{"LinkEmoji", FormatKind::Link, "😀⟨😀⟩😀", "😀[😀](⟨url⟩)😀"},
                    FormatCase{"CodeBlockMidLine", FormatKind::CodeBlock, "antes ⟨meio⟩ depois",
                               "antes ```\n⟨⟩meio\n``` depois"},
                    FormatCase{"CodeBlockCaret", FormatKind::CodeBlock, "a⟨⟩b", "a```\n⟨⟩\n```b"},
                    FormatCase{"CodeBlockAfterEmoji", FormatKind::CodeBlock, "😀⟨x⟩", "😀```\n⟨⟩x\n```"}),
    [](const auto& info) { return info.param.name; });

// An existing prefix is one to six signs followed by a space; anything else counts as text and is
// kept behind the new prefix. Asking for the level a line already has removes the prefix, and
// levels outside 1 to 6 are brought to the nearer end. The command works on whole lines, so even a
// caret ends up as a selection of its line.
INSTANTIATE_TEST_SUITE_P(
    Headings, FormatTest,
    testing::Values(
        FormatCase{"ReplacesOtherLevel", FormatKind::heading(2), "⟨⟩### Título", "⟨## Título⟩"},
        FormatCase{"SameLevelRemoves", FormatKind::heading(2), "⟨## Título⟩", "⟨Título⟩"},
        FormatCase{"LevelOne", FormatKind::heading(1), "### T⟨⟩", "⟨# T⟩"},
        FormatCase{"LevelZeroIsOne", FormatKind::heading(0), "T⟨⟩", "⟨# T⟩"},
        FormatCase{"LevelAboveSixIsSix", FormatKind::heading(9), "⟨⟩T", "⟨###### T⟩"},
        FormatCase{"SevenSignsNotRecognised", FormatKind::heading(3), "⟨⟩####### T", "⟨### ####### T⟩"},
        FormatCase{"SignWithoutSpaceNotRecognised", FormatKind::heading(1), "⟨⟩#T", "⟨# #T⟩"},
        FormatCase{"MixedLevelsAllBecomeOne", FormatKind::heading(1), "⟨# a\n## b⟩", "⟨# a\n# b⟩"},
        FormatCase{"CaretMidLineSelectsLine", FormatKind::heading(1), "x\nab⟨⟩c\ny", "x\n⟨# abc⟩\ny"}),
    [](const auto& info) { return info.param.name; });

// The prefix is removed only when the selected lines all have it; otherwise each line gets it.
// Bullets first drop an existing "-", "*" or "+" marker, so they never double, whereas numbers and
// quotes are put in front of what is there and nest. Numbering writes "1. " on each line and
// leaves the counting to Markdown.
INSTANTIATE_TEST_SUITE_P(
    Lists, FormatTest,
    testing::Values(
        FormatCase{"BulletAlternativesBecomeDash", FormatKind::BulletList, "⟨* um\ndois\n+ três⟩",
                   "⟨- um\n- dois\n- três⟩"},
        FormatCase{"BulletTwiceRemoves", FormatKind::BulletList, "⟨- um\n- dois\n- três⟩", "⟨um\ndois\ntrês⟩"},
        FormatCase{"BulletKeepsExistingDash", FormatKind::BulletList, "⟨- a\nb⟩", "⟨- a\n- b⟩"},
        FormatCase{"BulletPartOfLine", FormatKind::BulletList, "x\n- a⟨b⟩c\ny", "x\n⟨abc⟩\ny"},
        FormatCase{"NumberedNests", FormatKind::NumberedList, "⟨1. a\nb⟩", "⟨1. 1. a\n1. b⟩"},
        FormatCase{"NumberedDoesNotCount", FormatKind::NumberedList, "⟨a\nb\nc⟩", "⟨1. a\n1. b\n1. c⟩"},
        FormatCase{"NumberedRemoves", FormatKind::NumberedList, "⟨1. a\n1. b⟩", "⟨a\nb⟩"},
        FormatCase{"QuoteNests", FormatKind::Quote, "⟨> a\nb⟩", "⟨> > a\n> b⟩"},
        FormatCase{"QuoteRemoves", FormatKind::Quote, "⟨> a\n> b⟩", "⟨a\nb⟩"},
        FormatCase{"EmptyLineInsideBlockGetsPrefix", FormatKind::BulletList, "⟨a\n\nb⟩", "⟨- a\n- \n- b⟩"}),
    [](const auto& info) { return info.param.name; });

// A selection that ends just after a line feed takes in the line that starts there. If that last
// line is empty it gets the prefix when prefixes are added, but does not prevent removal when the
// other lines have one. Carriage returns stay at the end of their lines, with the prefix in front
// even on a line holding nothing else. A lone empty line is left unchanged.
INSTANTIATE_TEST_SUITE_P(
    LineBlocks, FormatTest,
    testing::Values(
        FormatCase{"EndingAfterLineFeedTakesNextLine", FormatKind::Quote, "⟨a\n⟩b\nc", "⟨> a\n> b⟩\nc"},
        FormatCase{"EndingAfterLineFeedBeforeEmptyLine", FormatKind::Quote, "⟨a\n⟩\nb", "⟨> a\n> ⟩\nb"},
        FormatCase{"FinalEmptyPieceDoesNotBlockRemoval", FormatKind::Quote, "⟨> a\n⟩\nb", "⟨a\n⟩\nb"},
        FormatCase{"CarriageReturnsKept", FormatKind::Quote, "⟨a\r\n⟩b", "⟨> a\r\n> b⟩"},
        FormatCase{"CarriageReturnsKeptOnRemoval", FormatKind::Quote, "⟨> a\r\n> b⟩", "⟨a\r\nb⟩"},
        FormatCase{"CarriageReturnOnlyLine", FormatKind::Quote, "⟨a\r\n\r\nb⟩", "⟨> a\r\n> \r\n> b⟩"},
        FormatCase{"CaretOnEmptyLineChangesNothing", FormatKind::Quote, "a\n⟨⟩\nb", "a\n⟨⟩\nb"},
        FormatCase{"EmptyDocumentChangesNothing", FormatKind::heading(1), "⟨⟩", "⟨⟩"},
        FormatCase{"EmojiBeforeAndInBlock", FormatKind::Quote, "😀x\n😀⟨y\nz⟩w", "😀x\n⟨> 😀y\n> zw⟩"},
        FormatCase{"SelectionFromLineStart", FormatKind::BulletList, "a\n⟨b⟩", "a\n⟨- b⟩"}),
    [](const auto& info) { return info.param.name; });

// Indices past the end mean the end of the text.
TEST(FormatIndices, PastTheEndIsTheEnd) {
  // Both indices become 3, the length of the text, which leaves a caret at the end.
  EXPECT_EQ(render(wrap_selection("abc", CharIndex{10}, CharIndex{20}, "**")), "abc**⟨⟩**");
  EXPECT_EQ(render(make_link("abc", CharIndex{1}, CharIndex{99})), "a[bc](⟨url⟩)");
  // The text has 3 characters, so 99 means the end of the second line and only that line is
  // prefixed.
  EXPECT_EQ(render(prefix_lines("a\nb", CharIndex{99}, CharIndex{99}, "> ", {})), "a\n⟨> b⟩");
}

TEST(FormatIndices, ReversedSelectionIsACaretAtItsStart) {
  // The end is raised to the start, not swapped with it: 3 and 1 give a caret at 3.
  EXPECT_EQ(render(wrap_selection("abcd", CharIndex{3}, CharIndex{1}, "*")), "abc*⟨⟩*d");
}

// All positions are in characters, and the expected pair is the start followed by the end.
struct ClampCase {
  std::string text;
  std::size_t start, end;
  std::pair<std::size_t, std::size_t> expected;
};

TEST(ClampSelection, ClampsToCharacterCount) {
  // The start is limited to the length first, then the end is held between that start and the
  // length. So 5 and 2 in "abc" give 3 and 3, and 99 in "héllo" gives 5, although the text has 6
  // bytes.
  const ClampCase cases[] = {
      {"abc", 1, 2, {1, 2}},  {"abc", 5, 2, {3, 3}}, {"abc", 2, 1, {2, 2}},
      {"héllo", 2, 99, {2, 5}}, {"", 3, 4, {0, 0}}, {"😀😀", 1, 2, {1, 2}},
  };
  for (const ClampCase& c : cases) {
    const auto [start, end] = clamp_selection(c.text, CharIndex{c.start}, CharIndex{c.end});
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ((std::pair{start.value, end.value}), c.expected) << c.text << " " << c.start << " " << c.end;
  }
}

TEST(FormatKindValue, HeadingLevelTakesPartInEquality) {
  EXPECT_EQ(FormatKind::heading(2), FormatKind::heading(2));
  EXPECT_NE(FormatKind::heading(2), FormatKind::heading(3));
  // Both sides are built as full FormatKind values, so that the comparison under test is the one
  // for the type itself.
  EXPECT_NE(FormatKind(FormatKind::Bold), FormatKind(FormatKind::Italic));
  // Only a heading carries a level.
  EXPECT_EQ(FormatKind(FormatKind::Bold, 3), FormatKind(FormatKind::Bold));
  EXPECT_EQ(FormatKind::heading(4).level, 4u);
}

}  // namespace
}  // namespace tl::test
