/*
 * Checks that code listings are coloured by a background worker while the caller keeps drawing.
 * Asking for a listing's colours returns at once with whatever is ready; after wait_idle, asking
 * again with the same key, language and text yields the finished spans. The fake highlighter
 * counts its calls and the lines it receives, which shows what work was done, in which order, and
 * what was answered from kept results.
 */
#include "highlight/listing_colourer.h"

#include <gtest/gtest.h>

#include <string>

#include "support/fake_code_highlighter.h"

namespace tl::highlight {
namespace {

using test::FakeCodeHighlighter;

TEST(ListingColourer, ColoursComeFromTheWorkerLineByLine) {
  FakeCodeHighlighter fake;
  ListingColourer colourer(&fake, {});
  colourer.begin_frame();
  const std::string code = "x = 1\ndef f():\n    return \"a\"";
  EXPECT_FALSE(colourer.colours(1, "py", code).any()) << "nothing before the worker answers";
  colourer.wait_idle();
  // The second request picks up the result without a new frame having begun.
  const ListingColours& c = colourer.colours(1, "py", code);
  ASSERT_TRUE(c.complete());
  EXPECT_TRUE(c.line(0).empty());
  ASSERT_EQ(c.line(1).size(), 1u);
  EXPECT_EQ(c.line(1)[0], (CodeSpan{0, 3, CodeRole::Keyword}));
  ASSERT_EQ(c.line(2).size(), 2u);
  // Offsets count from the start of the line and the end is exclusive: four spaces, "return" at 4
  // to 10, a space, then the quoted "a" with its quotes at 11 to 14.
  EXPECT_EQ(c.line(2)[1], (CodeSpan{11, 14, CodeRole::String}));
  EXPECT_TRUE(c.line(3).empty()) << "past the last line";
}

TEST(ListingColourer, AnUnknownLanguageIsAnsweredWithoutColouring) {
  FakeCodeHighlighter fake;
  ListingColourer colourer(&fake, {});
  colourer.begin_frame();
  colourer.colours(1, "klingon", "def x");
  colourer.colours(2, "{}", "def x");
  colourer.wait_idle();
  // Unknown is a settled answer, distinct from colours still pending, and it is reached without a
  // call to the highlighter.
  EXPECT_TRUE(colourer.colours(1, "klingon", "def x").unknown());
  EXPECT_TRUE(colourer.colours(2, "{}", "def x").unknown());
  EXPECT_EQ(fake.calls, 0);
}

TEST(ListingColourer, LongLinesStayPlainAndTheLinesAfterThemAreColoured) {
  FakeCodeHighlighter fake;
  ListingColourer colourer(&fake, {});
  colourer.begin_frame();
  // The first line has kLongLine + 4 characters, over the limit whatever the constant's value.
  const std::string code = "def " + std::string(kLongLine, 'x') + "\ndef y";
  colourer.colours(1, "python", code);
  colourer.wait_idle();
  const ListingColours& c = colourer.colours(1, "python", code);
  EXPECT_TRUE(c.line(0).empty());
  EXPECT_EQ(c.line(1).size(), 1u);
}

TEST(ListingColourer, ListingsAskedForLaterGoAheadOfTheRestOfALongOne) {
  // The gate holds the highlighter back until open(), so both listings are waiting before any
  // colouring can finish.
  FakeCodeHighlighter fake({"Python"}, /*gated=*/true);
  std::string long_code;
  for (int i = 0; i < 20 * static_cast<int>(kSliceLines); ++i) long_code += i ? "\ndef f():" : "def f():";
  ListingColourer colourer(&fake, {});
  colourer.begin_frame();
  colourer.colours(1, "python", long_code);
  colourer.colours(2, "python", "def short()");
  fake.open();
  colourer.wait_idle();
  const ListingColours& long_one = colourer.colours(1, "python", long_code);
  EXPECT_TRUE(long_one.complete());
  EXPECT_EQ(long_one.line(20 * kSliceLines - 1).size(), 1u);
  // The sum shows that slicing passes each line once, with none repeated or skipped; the extra one
  // is the short listing.
  EXPECT_EQ(fake.lines_seen, 20 * kSliceLines + 1);
  // At most one slice of the long listing comes before the short one.
  ASSERT_GE(fake.first_lines.size(), 2u);
  // Which of the two it is depends on whether the worker had already taken a slice of the long
  // listing when the short one was asked for.
  EXPECT_TRUE(fake.first_lines[0] == "def short()" || fake.first_lines[1] == "def short()");
}

TEST(ListingColourer, NoHighlighterColoursNothingAndStartsNoWorker) {
  ListingColourer colourer(nullptr, {});
  colourer.begin_frame();
  EXPECT_FALSE(colourer.colours(1, "python", "def x").any());
  colourer.wait_idle();
  EXPECT_FALSE(colourer.colours(1, "python", "def x").any());
}

TEST(ListingColourer, OnlyTheListingsDrawnLatelyAreKept) {
  FakeCodeHighlighter fake;
  ListingColourer colourer(&fake, {});
  // Each key is drawn in a frame of its own, so the keys differ in age and the lowest are the
  // first to be dropped.
  for (std::uint64_t key = 1; key <= kKeptListings + 10; ++key) {
    colourer.begin_frame();
    colourer.colours(key, "python", "def x");
  }
  colourer.wait_idle();
  const int calls = fake.calls;
  colourer.begin_frame();
  colourer.colours(kKeptListings + 10, "python", "def x");  // kept
  colourer.wait_idle();
  EXPECT_EQ(fake.calls, calls);
  colourer.begin_frame();
  colourer.colours(1, "python", "def x");  // the oldest, gone: coloured again
  colourer.wait_idle();
  // Listings with the same text are still kept under other keys, yet key 1 costs a new call:
  // results are not shared by text.
  EXPECT_EQ(fake.calls, calls + 1);
}

}  // namespace
}  // namespace tl::highlight
