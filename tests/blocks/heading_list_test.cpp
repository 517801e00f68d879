// The outline's headings: which Markdown headings count, their level, text
// and the line each starts on.
#include "preview/blocks/heading_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/blocks/build_blocks.h"

namespace tl {
// Defined in the namespace of HeadingEntry, since gtest finds it by the argument's type.
void PrintTo(const HeadingEntry& h, std::ostream* os) {
  *os << "{" << h.line_start << ", " << h.level << ", \"" << h.text << "\"}";
}
}  // namespace tl

namespace tl::test {
namespace {

// One text with the headings expected from it, in document order.
struct Case {
  const char* name;
  std::string markdown;
  std::vector<HeadingEntry> headings;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class ListHeadings : public testing::TestWithParam<Case> {};

TEST_P(ListHeadings, FindsTheHeadingsAndTheirLines) {
  EXPECT_EQ(list_headings(GetParam().markdown), GetParam().headings) << "markdown: " << GetParam().markdown;
}

// The first number is the byte offset of the line's start, not a line count: "# Um\n" takes 5
// bytes, so the next heading is at 5. Accented letters count two bytes, which puts Sub at 23, and
// CR LF counts two as well. In a list or quote the offset is that of the whole line, marker
// included, so "- # item" gives 0.
const Case cases[] = {
    {"None", "texto\n\nmais texto\n", {}},
    {"AtxLevels", "# Um\n## Dois\n###### Seis\n", {{0, 1, "Um"}, {5, 2, "Dois"}, {13, 6, "Seis"}}},
    {"ClosingHashesDropped", "## Dois ##\n", {{0, 2, "Dois"}}},
    {"SetextStartsOnItsTextLine", "intro\n\nTítulo\n======\n\nSub\n---\n", {{7, 1, "Título"}, {23, 2, "Sub"}}},
    {"SetextOverTwoLines", "linha um\nlinha dois\n---\n", {{0, 2, "linha um linha dois"}}},
    {"InsideFencedCodeIsNoHeading", "```\n# não\n```\n# sim\n", {{15, 1, "sim"}}},
    {"InsideIndentedCodeIsNoHeading", "    # não\n\n# sim\n", {{12, 1, "sim"}}},
    {"InsideHtmlBlockIsNoHeading", "<div>\n# não\n</div>\n\n# sim\n", {{21, 1, "sim"}}},
    {"InsideListAndQuoteCount", "- # item\n\n> ## citado\n", {{0, 1, "item"}, {10, 2, "citado"}}},
    {"MarkupDroppedEntitiesDecoded", "# *a* `b` [c](d) &amp; &#233;\n", {{0, 1, "a b c & é"}}},
    {"EmptyHeadingsLeftOut", "#\n## \n### três\n", {{6, 3, "três"}}},
    {"IndentedUpToThreeSpaces", "   # três espaços\n", {{0, 1, "três espaços"}}},
    {"CrLfLines", "# Um\r\n## Dois\r\n", {{0, 1, "Um"}, {6, 2, "Dois"}}},
};
INSTANTIATE_TEST_SUITE_P(Headings, ListHeadings, testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// The outline tells the preview which block to show by counting headings:
// the two must count alike.
TEST(ListHeadings, CountsAsThePreviewsHeadingBlocks) {
  // Holds five headings that count, among them one in a list and one in a quote. The empty one and
  // the look-alikes in the fence, the HTML block and the table must be left out by both sides, or
  // a chosen heading would lead to the wrong block.
  const std::string markdown =
      "# Um\n\n#\n\ntexto\n\n```\n# não\n```\n\n- ## item\n\n> ### citado\n\nSetext\n---\n\n<div>\n# não\n</div>\n\n"
      "| a |\n|---|\n| # não |\n\n#### `código`\n";
  std::size_t blocks = 0;
  // Adds one for each heading block, as true converts to 1.
  for (const Block& b : build_blocks(markdown)) blocks += std::holds_alternative<HeadingBlock>(b);
  EXPECT_EQ(list_headings(markdown).size(), blocks);
}

// With front matter read, the block at the start is the preview's table and
// no heading; without, md4c finds the setext heading its lines make.
TEST(ListHeadings, FrontMatterIsNoHeadingWhenThePreviewReadsIt) {
  struct Row {
    const char* markdown;
    std::vector<HeadingEntry> with, without;
  } rows[] = {
      {"---\ntitle: Notas\n---\n\n# Um\n", {{22, 1, "Um"}}, {{4, 2, "title: Notas"}, {22, 1, "Um"}}},
      // Closed by "...", and YAML that is not read (shown as written) alike.
      {"---\na: [\n...\n## Dois\n", {{13, 2, "Dois"}}, {{13, 2, "Dois"}}},
      {"---\ntitle: x\n---\n", {}, {{4, 2, "title: x"}}},
      // Not at the very start: no front matter.
      {"\n---\ntitle: x\n---\n", {{5, 2, "title: x"}}, {{5, 2, "title: x"}}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(list_headings(r.markdown, nullptr, true), r.with) << r.markdown;
    EXPECT_EQ(list_headings(r.markdown, nullptr, false), r.without) << r.markdown;
    std::size_t blocks = 0;
    for (const Block& b : build_blocks(r.markdown, nullptr, MarkdownFeatures::all()))
      blocks += std::holds_alternative<HeadingBlock>(b);
    EXPECT_EQ(r.with.size(), blocks) << "counted as the preview counts: " << r.markdown;
  }
}

// The flag is set from the start. One heading may still come out, but not both, so this asks less
// than an empty list.
TEST(ListHeadings, AStopRequestEndsTheWork) {
  std::atomic<bool> stop{true};
  EXPECT_TRUE(list_headings("# a\n# b\n", &stop).size() < 2);
}

}  // namespace
}  // namespace tl::test
