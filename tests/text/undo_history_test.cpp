/*
 * Checks how an undo history groups edits into steps and hands them back. The history holds
 * descriptions of edits, so the fixture keeps the text itself: its typing and backspace helpers
 * change the string first, then record what was removed and inserted with the carets before and
 * after. Undo and redo return a step, which the fixture plays onto the string. Times are passed in
 * by the tests, so a pause needs no waiting.
 */
#include "text/undo_history.h"

#include <gtest/gtest.h>

#include <string>

namespace tl::test {
namespace {

using namespace tl::editor;

// A caret at byte `p`.
ByteSelection caret(std::size_t p) { return {ByteOffset{p}, ByteOffset{p}}; }

// A text and its history, edited the way the widget does it.
class UndoTest : public testing::Test {
 protected:
  void type(std::size_t pos, std::string s, double time) {
    text.insert(pos, s);
    history.record({pos, "", s}, caret(pos), caret(pos + s.size()), EditKind::Typing, time);
  }
  // `pos` must be at least 1: the erased byte is the one before the caret, and it is copied out
  // first because the record needs it.
  void backspace(std::size_t pos, double time) {
    std::string gone = text.substr(pos - 1, 1);
    text.erase(pos - 1, 1);
    history.record({pos - 1, gone, ""}, caret(pos), caret(pos - 1), EditKind::Deleting, time);
  }
  bool undo() {
    const UndoStep* s = history.undo();
    if (!s) return false;
    // Last edit first, since each position counts in the text as the earlier edits of the step
    // left it.
    for (auto it = s->edits.rbegin(); it != s->edits.rend(); ++it) text.replace(it->pos, it->inserted.size(), it->removed);
    selection = s->before;
    return true;
  }
  bool redo() {
    const UndoStep* s = history.redo();
    if (!s) return false;
    for (const TextEdit& e : s->edits) text.replace(e.pos, e.removed.size(), e.inserted);
    selection = s->after;
    return true;
  }

  std::string text;
  ByteSelection selection;
  UndoHistory history;
};

TEST_F(UndoTest, TypingMergesUntilTheFirstSpaceAfterAWord) {
  double t = 0;
  for (char c : std::string("hello world")) {
    type(text.size(), std::string(1, c), t);
    t += 0.1;
  }
  // Eleven characters make two steps, "hello" and " world": the space opens the second step and
  // the word after it joins in.
  EXPECT_EQ(history.step_count(), 2u);
  ASSERT_TRUE(undo());
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(selection, caret(5));
  ASSERT_TRUE(undo());
  EXPECT_EQ(text, "");
  EXPECT_FALSE(undo());
  ASSERT_TRUE(redo());
  ASSERT_TRUE(redo());
  EXPECT_EQ(text, "hello world");
  EXPECT_FALSE(redo());
}

TEST_F(UndoTest, APauseStartsANewStep) {
  type(0, "ab", 0);
  type(2, "cd", 0.5);
  // The gap of 0.5 before this still merges and the gap of 2.5 does not, so "abcd" is one step and
  // "ef" the other.
  type(4, "ef", 3.0);
  EXPECT_EQ(history.step_count(), 2u);
}

TEST_F(UndoTest, TypingElsewhereOrOnANewLineStartsANewStep) {
  type(0, "abc", 0);
  type(0, "x", 0.1);  // not where the last typing ended
  EXPECT_EQ(history.step_count(), 2u);
  // The text is now "xabc". Position 4 is its end, but the last typing ended at 1, so this is step
  // three.
  type(4, "\n", 0.2);
  type(5, "y", 0.3);  // after a line break
  EXPECT_EQ(history.step_count(), 4u);
}

TEST_F(UndoTest, SealedHistoryDoesNotMerge) {
  type(0, "ab", 0);
  history.seal();
  type(2, "cd", 0.1);
  EXPECT_EQ(history.step_count(), 2u);
}

TEST_F(UndoTest, BackspacesMerge) {
  text = "hello";
  for (std::size_t pos = 5; pos > 2; --pos) backspace(pos, 0.1 * static_cast<double>(5 - pos));
  EXPECT_EQ(text, "he");
  EXPECT_EQ(history.step_count(), 1u);
  ASSERT_TRUE(undo());
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(selection, caret(5));
}

TEST_F(UndoTest, ForwardDeletesMerge) {
  text = "hello";
  for (int i = 0; i < 3; ++i) {
    std::string gone(1, text[1]);
    text.erase(1, 1);
    history.record({1, gone, ""}, caret(1), caret(1), EditKind::Deleting, 0.1 * i);
  }
  EXPECT_EQ(text, "ho");
  EXPECT_EQ(history.step_count(), 1u);
  ASSERT_TRUE(undo());
  EXPECT_EQ(text, "hello");
}

TEST_F(UndoTest, NewEditDropsRedo) {
  type(0, "ab", 0);
  history.seal();
  type(2, "cd", 5);
  ASSERT_TRUE(undo());
  type(2, "x", 6);
  EXPECT_FALSE(history.can_redo());
  EXPECT_EQ(history.step_count(), 2u);
}

TEST_F(UndoTest, OtherEditsNeverMerge) {
  text = "ab";
  history.record({0, "", "x"}, caret(0), caret(1), EditKind::Other, 0);
  history.record({1, "", "y"}, caret(1), caret(2), EditKind::Other, 0);
  EXPECT_EQ(history.step_count(), 2u);
}

}  // namespace
}  // namespace tl::test
