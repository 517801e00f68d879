#include "preview/layout/inline_flow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/utf8.h"

namespace tl::test {
namespace {

// Every character is 10 wide in run 0 and 20 wide in run 1 and later runs,
// so positions show which run measured what.
float measure(std::size_t run, std::string_view text) {
  return static_cast<float>(utf8::char_count(text)) * (run == 0 ? 10.0f : 20.0f);
}

struct Piece {
  std::size_t run;
  std::string text;
  std::size_t line;
  float x;
  float width;
  bool operator==(const Piece&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Piece& p) {
  return os << "{run " << p.run << " \"" << p.text << "\" line " << p.line << " x " << p.x << " w " << p.width << "}";
}

std::vector<Piece> pieces(const std::vector<FlowRun>& runs, float width) {
  FlowLayout layout = flow_runs(runs, width, measure);
  std::vector<Piece> out;
  for (const FlowFragment& f : layout.fragments)
    out.push_back({f.run, std::string(runs[f.run].text.substr(f.begin, f.end - f.begin)), f.line, f.x, f.width});
  return out;
}

TEST(InlineFlow, EverythingOnOneLineWhenItFits) {
  std::vector<FlowRun> runs = {{"um dois "}, {"três"}};
  EXPECT_EQ(pieces(runs, 1000), (std::vector<Piece>{{0, "um dois ", 0, 0, 80}, {1, "três", 0, 80, 80}}));
  EXPECT_EQ(flow_runs(runs, 1000, measure).line_count, 1u);
}

TEST(InlineFlow, LinesCarryAcrossRunsAndBreakBeforeTheWordThatDoesNotFit) {
  // Width 100: "aa bb " (60) then run 1 "cc" (40) fits up to 100; "dd" wraps.
  std::vector<FlowRun> runs = {{"aa bb "}, {"cc dd"}};
  EXPECT_EQ(pieces(runs, 100), (std::vector<Piece>{{0, "aa bb ", 0, 0, 60}, {1, "cc", 0, 60, 40}, {1, "dd", 1, 0, 40}}));
}

TEST(InlineFlow, WhiteSpaceAtLineEdgesIsDropped) {
  std::vector<FlowRun> runs = {{"  aaaa    bbbb  "}};
  // The leading blanks and the blanks at the break vanish; the trailing ones too.
  EXPECT_EQ(pieces(runs, 60), (std::vector<Piece>{{0, "aaaa", 0, 0, 40}, {0, "bbbb", 1, 0, 40}}));
}

TEST(InlineFlow, AWordSpanningRunsMovesAsOne) {
  // "xx foo" + "bar": "foobar" has no break inside, so it moves as a whole.
  std::vector<FlowRun> runs = {{"xx foo"}, {"bar"}};
  EXPECT_EQ(pieces(runs, 100), (std::vector<Piece>{{0, "xx", 0, 0, 20}, {0, "foo", 1, 0, 30}, {1, "bar", 1, 30, 60}}));
}

TEST(InlineFlow, AWordLongerThanALineIsCutBetweenCharacters) {
  std::vector<FlowRun> runs = {{"ab çãéíóú"}};
  // 35 wide: three characters of 10 per line; the long word starts a new line.
  EXPECT_EQ(pieces(runs, 35), (std::vector<Piece>{{0, "ab", 0, 0, 20},
                                                  {0, "çãé", 1, 0, 30},
                                                  {0, "íóú", 2, 0, 30}}));
}

TEST(InlineFlow, ACutWordContinuesInTheNextRun) {
  std::vector<FlowRun> runs = {{"aaaa"}, {"bbbb"}};  // one word, 40 + 80 wide
  EXPECT_EQ(pieces(runs, 50), (std::vector<Piece>{{0, "aaaa", 0, 0, 40},
                                                  {1, "bb", 1, 0, 40},
                                                  {1, "bb", 2, 0, 40}}));
}

TEST(InlineFlow, EveryLineTakesAtLeastOneCharacter) {
  std::vector<FlowRun> runs = {{"abc"}};
  FlowLayout layout = flow_runs(runs, 1, measure);
  EXPECT_EQ(layout.line_count, 3u);
  EXPECT_EQ(pieces(runs, 1), (std::vector<Piece>{{0, "a", 0, 0, 10}, {0, "b", 1, 0, 10}, {0, "c", 2, 0, 10}}));
}

TEST(InlineFlow, PaddingStaysWithTheTextItTouches) {
  // A code span "x y" with 5 of padding either side, after "aaaa ".
  std::vector<FlowRun> runs = {{"aaaa "}, {"x y", 5, 5}};
  FlowLayout layout = flow_runs(runs, 80, measure);
  ASSERT_EQ(layout.fragments.size(), 3u);
  // The space after "aaaa" is kept (50), then pad + "x" = 25 fits (75 <= 80);
  // " y" + pad would reach 120, so "y" moves down with the closing padding.
  EXPECT_EQ(layout.fragments[1], (FlowFragment{1, 0, 1, 0, 50, 25, 5}));
  EXPECT_EQ(layout.fragments[2], (FlowFragment{1, 2, 3, 1, 0, 25, 0}));
}

TEST(InlineFlow, PaddingOfARunAtTheStartOfALineIsKept) {
  std::vector<FlowRun> runs = {{"x", 5, 5}};
  FlowLayout layout = flow_runs(runs, 100, measure);
  ASSERT_EQ(layout.fragments.size(), 1u);
  EXPECT_EQ(layout.fragments[0], (FlowFragment{0, 0, 1, 0, 0, 20, 5}));
}

TEST(InlineFlow, NoRunsNoLines) {
  EXPECT_EQ(flow_runs({}, 100, measure).line_count, 0u);
  std::vector<FlowRun> blank = {{"   "}};
  EXPECT_EQ(flow_runs(blank, 100, measure).line_count, 0u);
}

}  // namespace
}  // namespace tl::test
