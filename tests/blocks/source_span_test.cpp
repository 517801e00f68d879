// Each block must know the bytes it came from, so that a pane can find the
// block of a line and the line of a block.
#include "preview/blocks/source_span.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/blocks/build_blocks.h"

namespace tl::test {
namespace {

// Expecting texts instead of offsets keeps the cases free of byte counting. An empty string stands
// for a block whose span has no length, as a rule's does.
struct SpanCase {
  const char* name;
  std::string markdown;
  std::vector<std::string> spanned;  // per block, the text between its span's ends
};

void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

class BlockSpans : public testing::TestWithParam<SpanCase> {};

TEST_P(BlockSpans, CoverTheBlocksText) {
  const SpanCase& c = GetParam();
  SpannedBlocks built = build_spanned_blocks(c.markdown);
  // Span i belongs to block i, so the sizes must match before the texts mean anything; a mismatch
  // ends the test here.
  ASSERT_EQ(built.spans.size(), built.blocks.size());
  std::vector<std::string> got;
  // Spans are half-open byte ranges. In "# Um" the heading's text runs from 2 to 4, which gives
  // "Um" without its marker.
  for (const SourceSpan& s : built.spans) got.push_back(c.markdown.substr(s.begin, s.end - s.begin));
  EXPECT_EQ(got, c.spanned);
}

// Markers before a block's text stay outside its span, but whatever lies between its first and
// last text is kept, as the table's pipes and delimiter row show. An HTML block yields neither a
// block nor a span.
const SpanCase span_cases[] = {
    {"HeadingAndParagraph", "# Um\n\nDois\ntrês\n", {"Um", "Dois\ntrês"}},
    {"ParagraphsFarApart", "a\n\n\n\nb", {"a", "b"}},
    {"ListItems", "- um\n- dois\n", {"um", "dois"}},
    {"FencedCode", "```\nx = 1\ny\n```\n", {"x = 1\ny"}},
    {"TableFromFirstToLastCell", "| a | b |\n|---|---|\n| 1 | 2 |\n", {"a | b |\n|---|---|\n| 1 | 2"}},
    {"RuleSitsWhereTheBlockBeforeEnds", "a\n\n---\n\nb\n", {"a", "", "b"}},
    {"RuleFirstSitsAtTheStart", "***\n\nb\n", {"", "b"}},
    {"HtmlBlockBelongsToNoBlock", "a\n\n<div>\nx\n</div>\n\nb\n", {"a", "b"}},
    {"EntityInsideAParagraph", "x &amp; y", {"x &amp; y"}},
};
INSTANTIATE_TEST_SUITE_P(Builder, BlockSpans, testing::ValuesIn(span_cases),
                         [](const testing::TestParamInfo<SpanCase>& info) { return std::string(info.param.name); });

struct LookupCase {
  std::size_t offset;
  std::size_t block;
};

TEST(BlockAtSource, FindsTheLastBlockStartingAtOrBefore) {
  // Two spans begin at 8, and the later one wins, so offset 8 gives block 2. Offsets in a gap
  // belong to the block before it, as 6 and 29 do, and offset 0, ahead of the first span, still
  // gives block 0.
  const std::vector<SourceSpan> spans{{2, 5}, {8, 8}, {8, 20}, {30, 40}};
  const LookupCase cases[] = {{0, 0}, {2, 0}, {6, 0}, {8, 2}, {19, 2}, {29, 2}, {30, 3}, {1000, 3}};
  for (const LookupCase& c : cases) EXPECT_EQ(block_at_source(spans, c.offset), c.block) << "offset " << c.offset;
}

}  // namespace
}  // namespace tl::test
