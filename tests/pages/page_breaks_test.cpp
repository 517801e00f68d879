#include "pages/page_breaks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::pages {
namespace {

// Blocks written short: a whole block of a height, a heading, and blocks of
// units of 10 points each (lines, or table rows after a header of 10).
PageBlock whole(double h) { return {h, {}, 0, 0, 0, 0, false, false}; }
PageBlock heading(double h) { return {h, {}, 0, 0, 0, 0, false, true}; }
PageBlock lines(int n) {
  PageBlock b{n * 10.0, {}, 0, 0, 0, n * 10.0, false, false};
  for (int k = 0; k < n; ++k) b.unit_tops.push_back(k * 10.0);
  return b;
}
// The same lines given as their count and height, as paragraphs come.
PageBlock even_lines(int n) {
  PageBlock b{n * 10.0, {}, 0, 0, 0, n * 10.0, false, false};
  b.line_count = static_cast<std::size_t>(n);
  b.line_height = 10;
  return b;
}
PageBlock table(int body_rows) {
  PageBlock b = lines(body_rows + 1);
  b.repeats_header = true;
  return b;
}

// The pages as text: "block:from-to@y" slices, pages apart by " | ".
std::string shown(const std::vector<Page>& pages) {
  std::string s;
  for (const Page& p : pages) {
    if (!s.empty()) s += " | ";
    for (std::size_t i = 0; i < p.slices.size(); ++i) {
      const PageSlice& sl = p.slices[i];
      if (i) s += ' ';
      s += std::to_string(sl.block) + ":" + std::to_string(static_cast<int>(sl.from)) + "-" +
           std::to_string(static_cast<int>(sl.to)) + "@" + std::to_string(static_cast<int>(sl.y));
    }
  }
  return s;
}

struct BreakCase {
  const char* name;
  std::vector<PageBlock> blocks;
  double page;
  const char* pages;
};

class Breaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(Breaks, DealBlocksToPages) {
  EXPECT_EQ(shown(break_pages(GetParam().blocks, GetParam().page)), GetParam().pages);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, Breaks,
    ::testing::Values(
        BreakCase{"AllOnOnePage", {whole(30), lines(3)}, 100, "0:0-30@0 1:0-30@30"},
        BreakCase{"WholeBlockMovesOn", {whole(60), whole(50)}, 100, "0:0-60@0 | 1:0-50@0"},
        BreakCase{"ParagraphSplitsByLine", {whole(50), lines(10)}, 100, "0:0-50@0 1:0-50@50 | 1:50-100@0"},
        // Room for one line only: a lone first line would be left behind.
        BreakCase{"EvenLinesSplitAlike", {whole(50), even_lines(10)}, 100, "0:0-50@0 1:0-50@50 | 1:50-100@0"},
        BreakCase{"OrphanMovesOn", {whole(85), lines(6)}, 100, "0:0-85@0 | 1:0-60@0"},
        BreakCase{"EvenLinesKeepTheirWidow", {whole(45), even_lines(6)}, 100, "0:0-45@0 1:0-40@45 | 1:40-60@0"},
        // Room for five of six lines: the last one must not be alone.
        BreakCase{"WidowTakesALineAlong", {whole(45), lines(6)}, 100, "0:0-45@0 1:0-40@45 | 1:40-60@0"},
        BreakCase{"FullPieceWhenTheRestKeepsTwo", {whole(40), lines(8)}, 100, "0:0-40@0 1:0-60@40 | 1:60-80@0"},
        // A three-line paragraph cannot be cut at all (two each side).
        BreakCase{"ThreeLinesStayTogether", {whole(75), lines(3)}, 100, "0:0-75@0 | 1:0-30@0"},
        BreakCase{"HeadingAtTheFootMovesOn", {whole(70), heading(20), whole(20)}, 100,
                  "0:0-70@0 | 1:0-20@0 2:0-20@20"},
        // The heading goes on when the paragraph after it could bring only
        // one line, and stays when two lines fit under it.
        BreakCase{"HeadingNeedsTwoLinesAfterIt", {whole(65), heading(20), lines(5)}, 100,
                  "0:0-65@0 | 1:0-20@0 2:0-50@20"},
        BreakCase{"HeadingWithTwoLinesStays", {whole(60), heading(20), lines(5)}, 100,
                  "0:0-60@0 1:0-20@60 2:0-20@80 | 2:20-50@0"},
        BreakCase{"HeadingsInARowMoveTogether", {whole(60), heading(15), heading(15), whole(20)}, 100,
                  "0:0-60@0 | 1:0-15@0 2:0-15@15 3:0-20@30"},
        BreakCase{"HeadingLastStays", {whole(70), heading(20)}, 100, "0:0-70@0 1:0-20@70"},
        // A table repeats its header row (0-10) atop the next page.
        BreakCase{"TableRepeatsItsHeader", {whole(40), table(9)}, 100,
                  "0:0-40@0 1:0-60@40 | 1:0-10@0 1:60-100@10"},
        BreakCase{"LongTableOverPages", {table(20)}, 50,
                  "0:0-50@0 | 0:0-10@0 0:50-90@10 | 0:0-10@0 0:90-130@10 | 0:0-10@0 0:130-170@10 | "
                  "0:0-10@0 0:170-210@10"},
        // A table whose header and two rows do not fit goes on whole.
        BreakCase{"TableNeedsHeaderAndTwoRows", {whole(75), table(5)}, 100, "0:0-75@0 | 1:0-60@0"},
        // Taller than a page and never cut: a page of its own, cut at the foot.
        BreakCase{"TallPictureCutAtTheFoot", {whole(20), whole(250)}, 100,
                  "0:0-20@0 | 1:0-100@0 | 1:100-200@0 | 1:200-250@0"},
        BreakCase{"NothingAtAll", {}, 100, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Breaks, EveryUnitShowsOnceAndEveryPageIsFilledAtMostToItsHeight) {
  std::vector<PageBlock> blocks;
  for (int i = 0; i < 60; ++i) blocks.push_back(i % 7 == 0 ? heading(25) : i % 3 == 0 ? table(i) : lines(i % 11 + 1));
  const std::vector<Page> pages = break_pages(blocks, 300);
  std::vector<double> shown_of(blocks.size(), 0);
  for (const Page& p : pages) {
    double bottom = 0;
    for (const PageSlice& s : p.slices) {
      EXPECT_GE(s.y, bottom - 1e-9);
      bottom = s.y + (s.to - s.from);
      const bool header_again = blocks[s.block].repeats_header && s.from == 0 && s.to == 10 && s.y == 0;
      if (!header_again) shown_of[s.block] += s.to - s.from;
    }
    EXPECT_LE(bottom, 300 + 1e-9);
    ASSERT_FALSE(p.slices.empty());
    // No page ends with a heading.
    EXPECT_FALSE(blocks[p.slices.back().block].heading && &p != &pages.back());
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) EXPECT_DOUBLE_EQ(shown_of[i], blocks[i].height) << i;
}

}  // namespace
}  // namespace tl::pages
