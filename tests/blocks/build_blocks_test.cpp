// Markdown in, blocks out: each table below is one area of the preview's
// Markdown handling.
#include "preview/blocks/build_blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "blocks/block_values.h"

namespace tl::test {
namespace {


struct Case {
  const char* name;
  // A std::string rather than a C string, since some cases hold NUL characters. Those rows pass an
  // explicit length, such as 3 for a, NUL, b, because a bare literal would end at the NUL.
  std::string markdown;
  std::vector<Block> blocks;
};

// gtest finds this through the type of the argument and shows the case's name, instead of a dump
// of the struct's bytes, as the parameter of a failing test.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// One fixture serves all the tables. The prefix of each instantiation tells them apart, so a full
// test name reads Frame/BuildBlocks.GivesTheExpectedBlocks/EmptyText.
class BuildBlocks : public testing::TestWithParam<Case> {};

TEST_P(BuildBlocks, GivesTheExpectedBlocks) {
  // Compares whole lists, so a missing, extra or reordered block fails as well as a wrong one. The
  // printers from block_values.h write out both sides.
  EXPECT_EQ(build_blocks(GetParam().markdown), GetParam().blocks) << "markdown: " << GetParam().markdown;
}

// gtest accepts only letters, digits and underscores here, and a name may occur once within an
// instantiation, so a new row needs a name that keeps to both.
std::string case_name(const testing::TestParamInfo<Case>& info) { return info.param.name; }

// Must stay above the tables: objects at namespace scope in one file are built in the order they
// are written, and the rows copy this string while they are being built.
const std::string bullet = "\u2022 ";

// ---- block frame: empty texts, headings, rules, HTML blocks ------------------

const Case frame_cases[] = {
    {"EmptyText", "", {}},
    {"BlanksOnly", "  \n\n \t \n", {}},
    {"HtmlBlockOnly", "<div>\nhello\n</div>\n", {}},
    {"ParagraphBeforeHtmlBlockStays", "before\n\n<div>\nhidden *text*\n</div>\n", {para("before")}},
    {"TwoParagraphs", "one\n\ntwo", {para("one"), para("two")}},
    {"HeadingLevelOne", "# Title", {heading(1, {plain("Title")})}},
    {"HeadingLevelThree", "### Title ###", {heading(3, {plain("Title")})}},
    {"HeadingLevelSix", "###### Six", {heading(6, {plain("Six")})}},
    {"EmptyHeadingGivesNothing", "#\n\n## \n", {}},
    {"EmphasisInsideHeading", "# plain *emph*", {heading(1, {plain("plain "), italic(plain("emph"))})}},
    {"SetextHeading", "Title\n=====", {heading(1, {plain("Title")})}},
    // The text after a hard break becomes a second heading with level 1.
    {"SetextHeadingWithHardBreak", "first  \nsecond\n---", {heading(2, {plain("first")}), heading(1, {plain("second")})}},
    {"RuleBetweenParagraphs", "a\n\n***\n\nb", {para("a"), rule(), para("b")}},
    {"RuleEndsPendingText", "- a\n- ***\n", {item(bullet, "a"), rule()}},
    {"HeadingAfterParagraph", "para\n# Head", {para("para"), heading(1, {plain("Head")})}},
    // A tight item's text ends where a heading in the same item starts.
    {"HeadingInsideTightItemKeepsItsOwnText", "- foo\n  # bar", {item(bullet, "foo"), heading(1, {plain("bar")})}},
};
// The rows above fix what gives no block at all: blank text, HTML blocks and headings without
// text. They also fix what becomes of a list marker whose item holds no text. In
// RuleEndsPendingText the second item contains a rule alone, so the result is item a and then a
// bare rule, and the second bullet shows nowhere.
INSTANTIATE_TEST_SUITE_P(Frame, BuildBlocks, testing::ValuesIn(frame_cases), case_name);

// ---- inline runs ---------------------------------------------------------------

const Case inline_cases[] = {
    {"SoftBreakJoinsLinesWithOneSpace", "one\ntwo\nthree", {para("one two three")}},
    {"BoldWordBetweenPlainWords", "a **b** c", {para({plain("a "), strong(plain("b")), plain(" c")})}},
    {"NestedEmphasisInsideStrong", "**a *b* c** d",
     {para({strong(plain("a ")), strong(italic(plain("b"))), strong(plain(" c")), plain(" d")})}},
    {"UnderscoreEmphasis", "__a__ _b_", {para({strong(plain("a")), plain(" "), italic(plain("b"))})}},
    {"Strikethrough", "a ~~gone~~", {para({plain("a "), struck(plain("gone"))})}},
    {"SoftBreakInsideStrongMerges", "**a\nb**", {para({strong(plain("a b"))})}},
    {"EscapesMergeIntoOneRun", "a \\*b\\* c", {para("a *b* c")}},
    {"CodeSpan", "a `x` b", {para({plain("a "), code("x"), plain(" b")})}},
    {"CodeSpanKeepsStyleFlags", "**a `x`**", {para({strong(plain("a ")), strong(code("x"))})}},
    {"CodeSpanOverTwoLines", "`a\nb`", {para({code("a b")})}},
    {"AdjacentCodeSpansMerge", "`a``b`", {para({code("a``b")})}},
    {"LinkWithBoldWord", "[**word**](http://x.org)", {para({strong(link("word", "http://x.org"))})}},
    {"CodeInsideLinkIsNotClickable", "[a `c` b](u)", {para({link("a ", "u"), code("c"), link(" b", "u")})}},
    {"TextAfterLinkIsPlain", "[a](u) b", {para({link("a", "u"), plain(" b")})}},
    {"AdjacentLinksToOneDestinationMerge", "[a](u)[b](u)[c](v)", {para({link("ab", "u"), link("c", "v")})}},
    {"LinkWithEmptyDestination", "[a]()", {para({link("a", "")})}},
    {"Autolink", "<http://x.y>", {para({link("http://x.y", "http://x.y")})}},
    {"ReferenceLink", "[a][r]\n\n[r]: /dest", {para({link("a", "/dest")})}},
    {"InlineMath", "$x+y$ and", {para({math("x+y"), plain(" and")})}},
    {"DisplayMath", "see $$z^2$$", {para({plain("see "), display_math("z^2")})}},
    {"MathOverTwoLinesIsOneFormula", "$a\nb$", {para({math("a b")})}},
    {"FormulasSideBySide", "$$a$$ $$b$$", {para({display_math("a"), plain(" "), display_math("b")})}},
    {"MathInsideALinkIsNotClickable", "[a $x$](u)", {para({link("a ", "u"), math("x")})}},
    {"Image", "![logo](l.png)", {para({image("logo", "l.png")})}},
    {"ImageWithEmptyDescription", "![](a.png)", {para({image("", "a.png")})}},
    {"ImageWithBlankDescription", "![ \t ](a.png)", {para({image("", "a.png")})}},
    {"ImageDescriptionIsTrimmed", "![ \u00A0logo\u3000](l.png)", {para({image("logo", "l.png")})}},
    // The soft break is a run of its own ahead of the placeholder; the two
    // description pieces are joined without a space.
    {"ImageWithTwoLineDescription", "![two\nlines](i.png)", {para({plain(" "), image("twolines", "i.png")})}},
    {"ImageDescriptionLosesStyles", "![a *b*](i)", {para({image("a b", "i")})}},
    {"CodeSpanInsideImageDescription", "![a `c` b](i)", {para({code("c"), image("a  b", "i")})}},
    {"ImageInsideLinkUsesImageDestination", "[![b](i.png)](http://h)", {para({image("b", "i.png")})}},
    {"ImageInsideBoldIsNotBold", "**a ![i](p)**", {para({strong(plain("a ")), image("i", "p")})}},
    {"InlineHtmlShowsLiterally", "a <b>x</b> c", {para("a <b>x</b> c")}},
    {"InlineHtmlTakesTheStyle", "**<i>x</i>**", {para({strong(plain("<i>x</i>"))})}},
    {"InlineHtmlComment", "a <!-- c --> b", {para("a <!-- c --> b")}},
    {"HardBreakWithSpaces", "a  \nb", {para("a"), para("b")}},
    {"HardBreakWithBackslash", "a\\\nb", {para("a"), para("b")}},
    {"NulCharacterBecomesReplacement", std::string("a\0b", 3), {para("a\uFFFDb")}},
    {"NulInCodeSpanBecomesReplacement", std::string("`a\0b`", 5), {para({code("a\uFFFDb")})}},
};
// Neighbouring pieces with the same style, kind and link end up in one run: links a and b to u,
// followed by c to v, give one run ab and one run c. AdjacentCodeSpansMerge is a single span from
// the start, as two backticks cannot close a span that one backtick opened, so both stay in its
// text. An image's description is gathered apart from the runs around it, which is why a code span
// inside it comes out ahead of the placeholder and leaves two spaces between a and b.
INSTANTIATE_TEST_SUITE_P(Inline, BuildBlocks, testing::ValuesIn(inline_cases), case_name);

// ---- lists, block quotes and task items ------------------------------------

const Case list_cases[] = {
    {"ThreeBullets", "- a\n- b\n* c", {item(bullet, "a"), item(bullet, "b"), item("\u2022 ", "c")}},
    {"OrderedListStartsAtItsStart", "3. a\n4. b", {item("3. ", "a"), item("4. ", "b")}},
    {"OrderedNumbersCountItems", "1. a\n1. b\n1. c", {item("1. ", "a"), item("2. ", "b"), item("3. ", "c")}},
    {"OrderedListStartingAtZero", "0) a\n1) b", {item("0. ", "a"), item("1. ", "b")}},
    {"NumberCountsItemsWithoutText", "1. a\n2. # h\n3. c", {item("1. ", "a"), heading(1, {plain("h")}), item("3. ", "c")}},
    {"NestedList", "- a\n  - b\n  - c\n- d", {item(bullet, "a"), item(bullet, "b", 1), item(bullet, "c", 1), item(bullet, "d")}},
    {"NestedOrderedInsideBullets", "- a\n  1. b\n     - c", {item(bullet, "a"), item("1. ", "b", 1), item(bullet, "c", 2)}},
    {"LooseItemWithTwoParagraphs", "- a\n\n  b\n- c", {item(bullet, "a"), item(std::nullopt, "b"), item(bullet, "c")}},
    {"TaskItems", "- [ ] open\n- [x] done\n- [X] also\n\nafter",
     {item("[ ] ", "open"), item("[x] ", "done"), item("[x] ", "also"), para("after")}},
    {"TaskItemInOrderedList", "1. [ ] a\n2. b", {item("[ ] ", "a"), item("2. ", "b")}},
    {"LooseTaskItems", "- [x] a\n\n- [ ] b", {item("[x] ", "a"), item("[ ] ", "b")}},
    {"TaskBoxNeedsASpaceAfter", "- [x]a", {item(bullet, "[x]a")}},
    {"HardBreakInItem", "- a\\\n  b", {item(bullet, "a"), item(std::nullopt, "b")}},
    {"HardBreakInNestedItem", "- a\n  - b  \n    c", {item(bullet, "a"), item(bullet, "b", 1), item(std::nullopt, "c", 1)}},
    {"ItemWithOnlyHeadingDropsMarker", "- # H\n\nafter", {heading(1, {plain("H")}), para("after")}},
    {"ItemWithOnlyCodeDropsMarker", "- ```\n  x\n  ```\n\nafter", {listing("x"), para("after")}},
    {"NextItemAfterHeadingItemHasOwnMarker", "- # H\n- b", {heading(1, {plain("H")}), item(bullet, "b")}},
    {"UnusedTaskBoxGoesWithItsItem", "- [ ]\n  ```\n  x\n  ```\n- b", {listing("x"), item(bullet, "b")}},
    {"EmptyItem", "-\n- a", {item(bullet, "a")}},
    {"ItemStartingWithNestedList", "- - a", {item(bullet, "a", 1)}},
    {"ParagraphAfterListIsNotIndented", "- a\n  - b\n\nc", {item(bullet, "a"), item(bullet, "b", 1), para("c")}},
    {"Quote", "> a\n> b", {quoted("a b")}},
    {"NestedQuoteGivesOneFlag", "> a\n>\n> > b\n\nc", {quoted("a"), quoted("b"), para("c")}},
    {"ListInsideQuote", "> - a\n>   - b", {item(bullet, "a", 0, true), item(bullet, "b", 1, true)}},
    {"QuoteInsideItem", "- a\n\n  > q", {item(bullet, "a"), quoted("q")}},
    {"HeadingInQuoteIsPlainHeading", "> # H", {heading(1, {plain("H")})}},
    {"ListingInQuote", "> ```\n> x\n> ```", {listing("x")}},
    {"RuleInQuote", "> ***", {rule()}},
};
// An item's marker goes to its first text block, and later blocks of the item get none. If the
// item has no text block, the marker is dropped rather than passed on, yet the item still counts:
// with a heading as item 2, the next text is marked "3. ". A task box takes the place of the
// bullet or number. Indent is the list depth less one, so in "- - a" the text gets indent 1 and
// the inner bullet alone. A quote within a quote sets the same single flag.
INSTANTIATE_TEST_SUITE_P(Lists, BuildBlocks, testing::ValuesIn(list_cases), case_name);

// ---- code listings ------------------------------------------------------------

const Case listing_cases[] = {
    {"FencedWithLanguage", "```json\n{\n}\n```", {listing("{\n}", "json")}},
    {"TildeFence", "~~~\nx\n~~~", {listing("x")}},
    {"BlankInfoString", "```   \nx\n```", {listing("x")}},
    {"InfoStringTrimmedOfUnicodeBlanks", "```\u00A0py\u3000\nx\n```", {listing("x", "py")}},
    {"MultiWordInfoString", "``` c++  extra words \nx\n```", {listing("x", "c++  extra words")}},
    {"IndentedBlock", "    x\n      y\n", {listing("x\n  y")}},
    {"EmptyFence", "```\n```", {listing("")}},
    {"EmptyFenceWithLanguage", "```rust\n```", {listing("", "rust")}},
    {"OnlyTrailingLineFeedsRemoved", "```\nx \n\n\n```", {listing("x ")}},
    {"MarkdownInsideStaysLiteral", "```\n# *a* &amp; <b>\n```", {listing("# *a* &amp; <b>")}},
    {"UnclosedFenceRunsToTheEnd", "```\na\n\nb", {listing("a\n\nb")}},
    {"ListingEndsPendingText", "para\n```\nx\n```", {para("para"), listing("x")}},
    {"NulInListing", std::string("```\na\0b\0\n\0c\n```", 15), {listing("a\uFFFDb\uFFFD\n\uFFFDc")}},
    {"TwoListings", "```a\n1\n```\n\n    2\n", {listing("1", "a"), listing("2")}},
};
// A listing loses the line feeds at its end and nothing else: x, a space and three line feeds give
// x and the space. An empty fence still gives a listing, with empty code. The info string is
// trimmed at both ends, Unicode blanks included, but keeps the double space within; a blank one
// gives no language rather than an empty one. The NUL row passes 15 as its length, and each of its
// three NULs comes out as U+FFFD.
INSTANTIATE_TEST_SUITE_P(Listings, BuildBlocks, testing::ValuesIn(listing_cases), case_name);

// ---- tables -------------------------------------------------------------------

const Case table_cases[] = {
    {"HeaderAndTwoRows", "| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |",
     {table({cell("a"), cell("b")}, {{cell("1"), cell("2")}, {cell("3"), cell("4")}})}},
    {"EmptyCellsAndAlignments", "| a | b | c |\n|:--|:-:|--:|\n| | x | |",
     {table({cell("a"), cell("b"), cell("c")}, {{Cell{}, cell("x"), Cell{}}})}},
    {"ShortRowIsPadded", "| a | b |\n|---|---|\n| x |", {table({cell("a"), cell("b")}, {{cell("x"), Cell{}}})}},
    {"HeaderOnly", "| a |\n|---|", {table({cell("a")}, {})}},
    {"StyledHeaderCell", "| **b** c |\n|---|\n| d |", {table({{strong(plain("b")), plain(" c")}}, {{cell("d")}})}},
    {"CodeAndLinkCells", "| a |\n|---|\n| `x` |\n| [l](u) |", {table({cell("a")}, {{{code("x")}}, {{link("l", "u")}}})}},
    {"TwoTables", "| a |\n|---|\n| 1 |\n\n| b |\n|---|\n| 2 |",
     {table({cell("a")}, {{cell("1")}}), table({cell("b")}, {{cell("2")}})}},
    {"TableAfterParagraph", "p\n\n| a |\n|---|", {para("p"), table({cell("a")}, {})}},
    {"TableInListItem", "- x\n\n  | a |\n  |---|", {item(bullet, "x"), table({cell("a")}, {})}},
};
// Cells are lists of runs, so in a nested initializer the outermost braces hold the rows, the next
// a row and the innermost a cell. A row shorter than the header is filled up with cells without
// runs: x under two columns gives cell x and Cell{}. A table with a header alone is kept, with an
// empty list of rows.
INSTANTIATE_TEST_SUITE_P(Tables, BuildBlocks, testing::ValuesIn(table_cases), case_name);

// ---- character references ----------------------------------------------------

const Case entity_cases[] = {
    {"NamedEntities", "&amp; &copy; &ouml; &NotEqualTilde;", {para("& \u00A9 \u00F6 \u2242\u0338")}},
    {"NumericEntities", "&#35; &#x41; &#X42; &#128512;", {para("# A B \U0001F600")}},
    {"NulReferenceBecomesReplacement", "a&#0;b", {para("a\uFFFDb")}},
    {"SurrogateBecomesReplacement", "&#xD800;&#55295;", {para("\uFFFD\uD7FF")}},
    {"PastUnicodeBecomesReplacement", "&#x110000; &#9999999;", {para("\uFFFD \uFFFD")}},
    {"UnknownNameStaysLiteral", "&bogus; &Amp;", {para("&bogus; &Amp;")}},
    {"NameWithoutSemicolonStaysLiteral", "&amp &copy", {para("&amp &copy")}},
    {"EscapedAmpersandStaysLiteral", "\\&amp;", {para("&amp;")}},
    {"EntityInsideStrong", "**&lt;b&gt;**", {para({strong(plain("<b>"))})}},
    {"EntityInLinkDestination", "[a](/p?x=1&amp;y=&ouml;&#0;)", {para({link("a", "/p?x=1&y=\u00F6\uFFFD")})}},
    {"UnknownEntityInLinkDestination", "[a](/p?x&bogus;)", {para({link("a", "/p?x&bogus;")})}},
    {"EntityInImageDestinationAndDescription", "![&lt;x&gt;](i&amp;j)", {para({image("<x>", "i&j")})}},
    {"EntityInCodeSpanStaysLiteral", "`&amp;`", {para({code("&amp;")})}},
    {"EntityInInfoString", "```a&amp;b\n```", {listing("", "a&b")}},
    {"EntityInLinkText", "[&copy;](u)", {para({link("\u00A9", "u")})}},
};
// References that name no valid character give U+FFFD: zero, the surrogate D800 and numbers past
// 10FFFF. Decimal 55295 is D7FF, the last code point below the surrogates, so it stays as it is.
// Names match by exact case and need their semicolon, so &Amp; and a bare &amp stay as typed. Link
// destinations, image descriptions and info strings are decoded too, while code spans are not.
INSTANTIATE_TEST_SUITE_P(Entities, BuildBlocks, testing::ValuesIn(entity_cases), case_name);

// A parse told to stop gives no blocks; one never told gives them all.
TEST(BuildBlocksStop, AStoppedParseGivesNothing) {
  std::string text;
  // Each pass adds a heading and a paragraph, so the full parse has 2 x 1000 = 2000 blocks.
  for (int i = 0; i < 1000; ++i) text += "# Título\n\nUm parágrafo.\n\n";
  // stop is set before the parse starts, so the outcome does not hang on timing as it would with a
  // second thread setting it.
  const std::atomic<bool> stop{true}, go{false};
  EXPECT_TRUE(build_blocks(text, &stop).empty());
  EXPECT_EQ(build_blocks(text, &go).size(), 2000u);
  // A flag that stays false must not change the result against a call without a flag.
  EXPECT_EQ(build_blocks(text, &go), build_blocks(text));
}

}  // namespace
}  // namespace tl::test
