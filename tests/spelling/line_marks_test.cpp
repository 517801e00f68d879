#include "spelling/line_marks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test {
namespace {

using spelling::CheckBatch;
using spelling::CheckResults;
using spelling::LineMarks;

// A checker for the tests: a word with a 'z' is wrong.
CheckResults check(const CheckBatch& batch) {
  CheckResults out{batch.generation, batch.shape, {}};
  for (const auto& line : batch.lines) {
    spelling::CheckedLine checked{line.line, line.stamp, {}};
    const std::string_view text = batch.text_of(line);
    for (const auto& w : spelling::words_to_check(text))
      if (text.substr(w.begin, w.end - w.begin).find('z') != std::string::npos) checked.wrong.push_back(w);
    out.lines.push_back(std::move(checked));
  }
  return out;
}

struct Fixture {
  editor::TextBuffer buffer;
  LineMarks marks;

  explicit Fixture(std::string text) {
    buffer.load(std::move(text));
    marks.sync(buffer);
  }
  void edit(std::size_t pos, std::size_t removed, std::string_view inserted) {
    buffer.replace(ByteOffset{pos}, removed, inserted, {});
    marks.sync(buffer);
  }
  // The lines of the next batch (every line visible).
  std::vector<std::size_t> batch_lines(CheckBatch* keep = nullptr) {
    auto batch = marks.next_batch(buffer, 0, 1000, 1 << 20);
    std::vector<std::size_t> out;
    if (!batch) return out;
    for (const auto& l : batch->lines) out.push_back(l.line);
    if (keep) *keep = *batch;
    else marks.apply(check(*batch));
    return out;
  }
  void check_all() {
    while (auto batch = marks.next_batch(buffer, 0, 0, 1 << 20)) marks.apply(check(*batch));
  }
  std::vector<std::string> flagged() const {
    std::vector<ByteRange> ranges;
    marks.wrong_words(buffer, 0, marks.line_count(), ranges);
    std::vector<std::string> out;
    for (const auto& r : ranges) out.emplace_back(buffer.text().substr(r.begin.value, r.end.value - r.begin.value));
    return out;
  }
};

using Lines = std::vector<std::size_t>;
using Words = std::vector<std::string>;

TEST(LineMarks, VisibleLinesGoFirstThenTheRest) {
  Fixture f("a\nzb\nc\nzd\n");
  auto batch = f.marks.next_batch(f.buffer, 2, 4, 1);
  ASSERT_TRUE(batch);
  ASSERT_GE(batch->lines.size(), 2u);
  EXPECT_EQ(batch->lines[0].line, 2u);
  EXPECT_EQ(batch->lines[1].line, 3u);
  f.marks.apply(check(*batch));
  f.check_all();
  EXPECT_TRUE(f.marks.all_checked());
  EXPECT_EQ(f.flagged(), (Words{"zb", "zd"}));
}

// Lines far from the view wait until it comes near them: a large document
// left alone costs no checking.
TEST(LineMarks, LinesFarFromTheViewWaitUntilItComesNear) {
  std::string text;
  for (std::size_t i = 0; i < 3 * LineMarks::kReach; ++i) text += "zlinha\n";
  Fixture f(text);
  const std::size_t far = 2 * LineMarks::kReach + 10;
  while (auto batch = f.marks.next_batch(f.buffer, 0, 10, 1 << 20)) f.marks.apply(check(*batch));
  EXPECT_TRUE(f.marks.near_checked());
  EXPECT_TRUE(f.marks.checked(0, LineMarks::kReach));
  EXPECT_FALSE(f.marks.checked(far, far + 1));
  f.edit(0, 0, "x");  // an edit in view is checked again
  EXPECT_FALSE(f.marks.near_checked());
  while (auto batch = f.marks.next_batch(f.buffer, 0, 10, 1 << 20)) f.marks.apply(check(*batch));
  EXPECT_TRUE(f.marks.checked(0, 1));
  // Scrolled far down: the lines there now.
  while (auto batch = f.marks.next_batch(f.buffer, far, far + 10, 1 << 20)) f.marks.apply(check(*batch));
  EXPECT_TRUE(f.marks.checked(far, far + 10));
  EXPECT_TRUE(f.marks.near_checked());
}

TEST(LineMarks, AnEditRechecksOnlyTheLinesItTouched) {
  Fixture f("um\ndois\ntres\nquatro\n");
  f.check_all();
  f.edit(3, 0, "z");  // "zdois"
  EXPECT_EQ(f.batch_lines(), Lines{1});
  EXPECT_EQ(f.flagged(), Words{"zdois"});
  f.edit(0, 0, "x\ny\n");  // two lines above: the rest shift, only line 0..2 are new
  EXPECT_EQ(f.batch_lines(), (Lines{0, 1, 2}));
  EXPECT_EQ(f.flagged(), Words{"zdois"});
}

// Typing within a line keeps the marks of the words it did not touch until
// the line is checked again: they do not blink off at every key.
TEST(LineMarks, TypingInALineKeepsTheOtherWordsMarkedMeanwhile) {
  Fixture f("zum dois ztres zquatro\n");
  f.check_all();
  ASSERT_EQ(f.flagged(), (Words{"zum", "ztres", "zquatro"}));
  f.edit(6, 0, "X");  // "doXis": before it and after it, moved along
  EXPECT_EQ(f.flagged(), (Words{"zum", "ztres", "zquatro"}));
  f.edit(11, 1, "");  // a letter of "ztres" goes: that word waits for the check
  EXPECT_EQ(f.flagged(), (Words{"zum", "zquatro"}));
  f.check_all();
  EXPECT_EQ(f.flagged(), (Words{"zum", "zres", "zquatro"}));
}

TEST(LineMarks, AResultFindsItsLinesAfterEditsAbove) {
  Fixture f("a\nb\nzc\n");
  CheckBatch out;
  f.batch_lines(&out);
  f.edit(0, 0, "novo\nmais\n");  // before the result comes back
  f.marks.apply(check(out));
  f.check_all();
  EXPECT_EQ(f.flagged(), Words{"zc"});
  EXPECT_TRUE(f.marks.all_checked());
}

TEST(LineMarks, ALineEditedWhileOutIsCheckedAgain) {
  Fixture f("abc\n");
  CheckBatch out;
  f.batch_lines(&out);
  f.edit(0, 0, "z");
  f.marks.apply(check(out));  // says "abc" is fine: stale
  f.check_all();
  EXPECT_EQ(f.flagged(), Words{"zabc"});
}

TEST(LineMarks, OpeningAFenceTurnsTheLinesBelowIntoCode) {
  Fixture f("za\nzb\nzc\n");
  f.check_all();
  f.edit(3, 0, "```\n");  // line 1 opens a fence
  f.check_all();
  EXPECT_EQ(f.flagged(), Words{"za"});
  f.edit(3, 4, "");  // and closing it brings the words back
  f.check_all();
  EXPECT_EQ(f.flagged(), (Words{"za", "zb", "zc"}));
}

TEST(LineMarks, RecheckingFlaggedLinesLeavesTheOthers) {
  Fixture f("za\nb\n");
  f.check_all();
  f.marks.recheck(LineMarks::Recheck::Flagged);
  EXPECT_EQ(f.batch_lines(), Lines{0});
  f.marks.recheck(LineMarks::Recheck::All);
  EXPECT_EQ(f.batch_lines(), (Lines{0, 1})) << "the last line is empty: nothing to check";
}

TEST(LineMarks, AResultOfAnEarlierLanguageIsDropped) {
  Fixture f("za\n");
  CheckBatch out;
  f.batch_lines(&out);
  f.marks.recheck(LineMarks::Recheck::All);
  f.marks.apply(check(out));
  EXPECT_TRUE(f.flagged().empty());
  f.check_all();
  EXPECT_EQ(f.flagged(), Words{"za"});
}

TEST(LineMarks, BlankLinesNeverGoOut) {
  Fixture f("\n  \n\t\n");
  EXPECT_TRUE(f.batch_lines().empty());
  EXPECT_TRUE(f.marks.all_checked());
}

TEST(LineMarks, WrongWordAtFindsTheWordUnderAPosition) {
  Fixture f("uma fraze aqui\n");
  f.check_all();
  EXPECT_EQ(f.marks.wrong_word_at(f.buffer, ByteOffset{6}), (ByteRange{ByteOffset{4}, ByteOffset{9}}));
  EXPECT_EQ(f.marks.wrong_word_at(f.buffer, ByteOffset{9}), (ByteRange{ByteOffset{4}, ByteOffset{9}}));
  EXPECT_EQ(f.marks.wrong_word_at(f.buffer, ByteOffset{11}), std::nullopt);
}

}  // namespace
}  // namespace tl::test

namespace tl::test {
namespace {

TEST(LineMarks, LinesEditedOutOfSightBehindTheSweepAreCheckedToo) {
  Fixture f("a\nb\nc\nd\n");
  f.check_all();
  f.edit(0, 0, "z");  // line 0, behind the sweep, while lines 2..4 are in view
  auto batch = f.marks.next_batch(f.buffer, 2, 4, 1 << 20);
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->lines.size(), 1u);
  EXPECT_EQ(batch->lines[0].line, 0u);
  f.marks.apply(check(*batch));
  EXPECT_EQ(f.flagged(), Words{"za"});
}

}  // namespace
}  // namespace tl::test
