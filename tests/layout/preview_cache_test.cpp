/*
 * Checks what survives when replace_blocks swaps the block list: measurements of equal blocks at
 * either end are kept, while the selection and the summed tops are dropped.
 */
#include "preview/layout/preview_cache.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

Block paragraph(std::string text) { return TextBlock{{TextRun{std::move(text)}}}; }

// A cache whose blocks were measured as 1, 2, 3, ... high.
PreviewCache measured(std::vector<Block> blocks) {
  PreviewCache cache;
  replace_blocks(cache, std::move(blocks));
  for (std::size_t i = 0; i < cache.blocks.size(); ++i) {
    // Distinct heights show which old block a kept measurement came from.
    cache.layout.heights[i] = static_cast<float>(i + 1);
    cache.layout.code_widths[i] = 0;
  }
  cache.layout.tops = {0};  // anything: it must be dropped
  return cache;
}

TEST(ReplaceBlocks, KeepsTheMeasurementsOfUnchangedBlocksAtBothEnds) {
  PreviewCache cache = measured({paragraph("a"), paragraph("b"), paragraph("c"), paragraph("d")});
  BlockRange changed = replace_blocks(cache, {paragraph("a"), paragraph("B"), paragraph("x"), paragraph("c"),
                                              paragraph("d")});
  EXPECT_EQ(changed.begin, 1u);
  EXPECT_EQ(changed.end, 3u);
  // The range [1, 3) counts in the new list. Its blocks have no height yet, marked -1, while "c"
  // and "d" bring their 3 and 4 along to their new places.
  EXPECT_EQ(cache.layout.heights, (std::vector<float>{1, -1, -1, 3, 4}));
  EXPECT_TRUE(cache.layout.tops.empty());
}

TEST(ReplaceBlocks, PrefixAndSuffixDoNotOverlap) {
  // Removing one of two equal blocks: all that is left matches the prefix.
  PreviewCache cache = measured({paragraph("a"), paragraph("a")});
  BlockRange changed = replace_blocks(cache, {paragraph("a")});
  EXPECT_EQ(changed.begin, 1u);
  // The one block left is already taken by the prefix; matching it again as suffix would put the
  // end before the beginning.
  EXPECT_EQ(changed.end, 1u);
  EXPECT_EQ(cache.layout.heights, (std::vector<float>{1}));
}

TEST(ReplaceBlocks, NumbersListingsAndTablesSeparately) {
  PreviewCache cache;
  replace_blocks(cache, {CodeListing{"x"}, paragraph("p"), TableBlock{}, CodeListing{"y"}, RuleBlock{}, TableBlock{}});
  // Each kind counts from 1, and 0 marks blocks that are neither listing nor table.
  EXPECT_EQ(cache.layout.ordinals, (std::vector<std::uint32_t>{1, 0, 1, 2, 0, 2}));
}

TEST(ReplaceBlocks, ClearsTheCodeSelection) {
  PreviewCache cache = measured({CodeListing{"abc"}});
  cache.selection = {1, 7, 0, 2};
  replace_blocks(cache, {CodeListing{"abc"}});
  EXPECT_EQ(cache.selection.listing, 0u);
}

}  // namespace
}  // namespace tl::test
