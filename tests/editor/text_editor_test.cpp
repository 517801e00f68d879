// The editor widget's behaviour beyond keys and text: requests from the app,
// history across documents, wrapping, scrolling, the mouse, drawing, timing
// and listings. What keys do to the text and selection is in editing_rows_test.cpp.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "editor/editor_host.h"

namespace tl::test {
namespace {

std::string numbered_lines(const std::string& prefix, int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += prefix + std::to_string(i) + "\n";
  return t;
}

// ---------------------------------------------------------------------------
// Focus and requests

TEST_F(EditorTest, NoCaretUntilFocused) {
  EXPECT_FALSE(cursor_range().has_value());
  EXPECT_FALSE(focused());
  play({typed("ignored")});
  EXPECT_EQ(text(), "");
  ASSERT_EQ(events_left(), 1u);  // left for others
}

TEST_F(EditorTest, RequestedSelectionIsClampedAndMayBeBackwards) {
  set_text("abc");
  request(5, 2);
  EXPECT_EQ(marked_text(), "ab⟩c⟨");
  EXPECT_TRUE(focused());
  frame();
  EXPECT_EQ(marked_text(), "ab⟩c⟨");
  play({shift(Key::Left)});  // the cursor end moves; the anchor stays
  EXPECT_EQ(marked_text(), "a⟩bc⟨");
  request(9, 9);
  EXPECT_EQ(marked_text(), "abc⟨⟩");
}

// ---------------------------------------------------------------------------
// History across outside changes

TEST_F(EditorTest, ExternalReplacementIsOneStep) {
  load("make ⟨this⟩ bold");
  play({slowly("it")});
  replace_text("make **it** bold");
  request(7, 9);
  frame();
  EXPECT_EQ(text(), "make **it** bold");
  play({ctrl(Key::Z)});
  EXPECT_EQ(text(), "make it bold");
  play({ctrl(Key::Z)});
  EXPECT_EQ(text(), "make this bold");
  play({ctrl(Key::Y), ctrl(Key::Y)});
  EXPECT_EQ(text(), "make **it** bold");
}

TEST_F(EditorTest, ResetStartsAFreshHistory) {
  load("⟨⟩");
  play({typed("abc")});
  set_text("new document");
  EXPECT_EQ(marked_text(), "⟨⟩new document");
  play({ctrl(Key::Z)});
  EXPECT_EQ(text(), "new document");
}

TEST_F(EditorTest, TextChangedBehindItsBackIsReindexed) {
  set_text("some text\nwith lines");
  select(20, 20);
  change_text_unannounced("short");
  EXPECT_EQ(marked_text(), "short⟨⟩");
  play({typed("!")});
  EXPECT_EQ(text(), "short!");
  play({ctrl(Key::Z), ctrl(Key::Z)});  // the history of the other text is gone
  EXPECT_EQ(text(), "short");
}

// ---------------------------------------------------------------------------
// Wrapping and scrolling

TEST_F(EditorTest, WrapsAtThePaneWidthAndCutsLongWords) {
  host_size = ImVec2(180, 400);
  frame();
  const std::size_t n = columns();
  ASSERT_GE(n, 8u);
  const std::string long_word(n * 2 + 3, 'x');
  set_text("ab cd " + long_word + " ef");
  const auto r = rows();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], "ab cd ");
  EXPECT_EQ(r[1], std::string(n, 'x'));
  EXPECT_EQ(r[2], std::string(n, 'x'));
  EXPECT_EQ(r[3], "xxx ef");

  // Home and End work on the visual row; after End the caret shows at the
  // end of its row, not at the start of the next one (the same offset).
  select(8, 8);
  const float row_y = caret_rect()->y;
  play({key(Key::End)});
  EXPECT_EQ(range(), (Range{6 + n, 6 + n}));
  ASSERT_TRUE(caret_rect().has_value());
  EXPECT_EQ(caret_rect()->y, row_y);
  EXPECT_GT(caret_rect()->x, point_of(8).x);
  play({key(Key::Home)});
  EXPECT_EQ(range(), (Range{6, 6}));

  // A narrower pane wraps again.
  host_size = ImVec2(120, 400);
  frame();
  EXPECT_GT(rows().size(), 4u);
}

TEST_F(EditorTest, PageDownMovesAPageAndScrolls) {
  set_text(numbered_lines("line ", 200));
  select(0, 0);
  play({key(Key::PageDown)});
  // A page is the rows in view less one; the caret lands that many lines down.
  const std::size_t line = line_of(range().second);
  EXPECT_GT(line, 10u);
  EXPECT_NEAR(static_cast<double>(report().first_row), static_cast<double>(line), 1.0);  // scrolled as far
  play({key(Key::PageUp)});
  EXPECT_EQ(range(), (Range{0, 0}));
  EXPECT_EQ(report().first_row, 0u);
}

TEST_F(EditorTest, ViewFollowsTheCaretAndDrawsOnlyVisibleRows) {
  set_text(numbered_lines("row ", 5000));
  select(0, 0);
  EXPECT_EQ(report().first_row, 0u);
  play({ctrl(Key::End)});
  frame();
  EXPECT_GT(report().first_row, 4900u);
  EXPECT_LT(report().rows_drawn, 40u);
  play({ctrl(Key::Home)});
  EXPECT_EQ(report().first_row, 0u);
}

// ---------------------------------------------------------------------------
// The primary selection

TEST_F(EditorTest, SelectionIsOfferedAsPrimaryAndMiddleClickPastesIt) {
  set_text("alpha beta");
  select(0, 5);
  EXPECT_EQ(clipboard.prim, "alpha");
  select(10, 10);
  clipboard.prim = "gamma ";
  click_at(point_of(6), 1, {}, MouseButton::Middle);
  EXPECT_EQ(text(), "alpha gamma beta");
}

// ---------------------------------------------------------------------------
// Pastes that take a while (a large text from another program)

TEST_F(EditorTest, SlowPasteLandsWhereTheCaretIsWhenItArrivesAsOneUndoStep) {
  clipboard.slow = true;
  clipboard.clip = "PASTED";
  load("one ⟨⟩two");
  play({ctrl(Key::V)});
  EXPECT_EQ(text(), "one two") << "nothing yet: the text is on its way";
  play({typed("x"), key(Key::End)});  // the frame goes on meanwhile
  EXPECT_EQ(marked_text(), "one xtwo⟨⟩");
  clipboard.arrive();
  frame();
  EXPECT_EQ(marked_text(), "one xtwoPASTED⟨⟩");
  play({ctrl(Key::Z)});
  EXPECT_EQ(text(), "one xtwo") << "the paste is an undo step of its own";
}

TEST_F(EditorTest, NewerPasteReplacesOneStillOnItsWay) {
  clipboard.slow = true;
  clipboard.prim = "middle";
  load("ab⟨⟩");
  click_at(point_of(1), 1, {}, MouseButton::Middle);
  clipboard.clip = "clip";
  play({ctrl(Key::V)});
  clipboard.arrive();
  frame();
  frame();
  EXPECT_EQ(text(), "aclipb") << "only the last paste asked for arrives";
  EXPECT_EQ(clipboard.requests, 2);
}

// ---------------------------------------------------------------------------
// Mouse

TEST_F(EditorTest, ClickShiftClickDoubleAndTripleClick) {
  set_text("first line here\nsecond line");
  click(6);
  EXPECT_TRUE(focused());
  EXPECT_EQ(marked_text(), "first ⟨⟩line here\nsecond line");
  click(13, 1, kShift);
  EXPECT_EQ(marked_text(), "first ⟨line he⟩re\nsecond line");
  click(8, 2);
  EXPECT_EQ(marked_text(), "first ⟨line⟩ here\nsecond line");
  click(20, 3);
  EXPECT_EQ(marked_text(), "first line here\n⟨second line⟩");  // the whole second line
  click(2, 3);
  EXPECT_EQ(marked_text(), "⟨first line here\n⟩second line");  // a line with its line break
}

TEST_F(EditorTest, ClickPastTheEndOfALine) {
  set_text("ab\ncd");
  const ImVec2 p = point_of(1);
  click_at(ImVec2(p.x + 300, p.y));
  EXPECT_EQ(marked_text(), "ab⟨⟩\ncd");
  const ImVec2 q = point_of(4);
  click_at(ImVec2(q.x, q.y + 200));  // below the text: its last row
  EXPECT_EQ(range().second, 4u);
}

TEST_F(EditorTest, DragSelects) {
  set_text("drag across these words");
  mouse(MouseButton::Left, true, point_of(5));
  move_mouse(point_of(12));
  EXPECT_EQ(marked_text(), "drag ⟨across ⟩these words");
  mouse(MouseButton::Left, false, point_of(17));
  EXPECT_EQ(marked_text(), "drag ⟨across these⟩ words");
  EXPECT_EQ(clipboard.prim, "across these");
  move_mouse(point_of(2));  // the drag has ended
  EXPECT_EQ(marked_text(), "drag ⟨across these⟩ words");
}

TEST_F(EditorTest, DraggingPastTheBottomScrolls) {
  std::string t;
  for (int i = 0; i < 300; ++i) t += "line\n";
  set_text(t);
  mouse(MouseButton::Left, true, point_of(0));
  for (int i = 0; i < 20; ++i) move_mouse(ImVec2(50, host_size.y + 50));
  EXPECT_GT(report().first_row, 0u);
  EXPECT_GT(range().second, 100u);
  EXPECT_LT(wake_time(), time + 0.1);  // keeps scrolling without input
  mouse(MouseButton::Left, false, ImVec2(50, host_size.y + 50));
}

TEST_F(EditorTest, ClickElsewhereTakesFocusAway) {
  set_text("text");
  click(2);
  ASSERT_TRUE(focused());
  click_at(ImVec2(900, 700));  // outside the host window
  EXPECT_FALSE(focused());
  play({typed("x")});
  EXPECT_EQ(text(), "text");
  EXPECT_EQ(events_left(), 1u);
}

TEST_F(EditorTest, BlockedInputIsIgnored) {
  load("text⟨⟩");
  options.input_blocked = true;
  play({typed("x"), key(Key::Backspace)});
  click(0);
  EXPECT_EQ(marked_text(), "text⟨⟩");
  options.input_blocked = false;
  play({typed("!")});
  EXPECT_EQ(text(), "text!");
}

// ---------------------------------------------------------------------------
// Drawing and timing

TEST_F(EditorTest, PlaceholderOnlyWhileEmpty) {
  options.placeholder = "Escreva seu Markdown aqui…";
  frame();
  EXPECT_TRUE(report().placeholder_drawn);
  select(0, 0);
  play({typed("#")});
  EXPECT_FALSE(report().placeholder_drawn);
  play({key(Key::Backspace)});
  EXPECT_TRUE(report().placeholder_drawn);
}

TEST_F(EditorTest, CaretBlinksThenStaysAndStopsAskingForFrames) {
  select(0, 0);
  play({typed("a")});
  const double typed = time;
  EXPECT_TRUE(report().caret_drawn);
  EXPECT_DOUBLE_EQ(wake_time(), typed + 0.5);
  frame({}, 0.6);  // in the off half
  EXPECT_FALSE(report().caret_drawn);
  EXPECT_DOUBLE_EQ(wake_time(), typed + 1.0);
  frame({}, 5.0);
  EXPECT_TRUE(report().caret_drawn);
  EXPECT_EQ(wake_time(), std::numeric_limits<double>::infinity());
}

// ---------------------------------------------------------------------------
// Listings

TEST_F(EditorTest, ListingSelectsAndCopiesButIgnoresTyping) {
  listing = true;
  show("int main() {\n  return 0;\n}");
  click(4, 2);  // "main"
  EXPECT_EQ(marked_text(), "int ⟨main⟩() {\n  return 0;\n}");
  frame({TextInput{"x"}, KeyPress{Key::Backspace, {}}});
  EXPECT_EQ(text(), "int main() {\n  return 0;\n}");
  EXPECT_EQ(events_left(), 2u);  // left alone
  play({ctrl(Key::C)});
  EXPECT_EQ(clipboard.clip, "main");
  EXPECT_FALSE(report().caret_drawn);
  EXPECT_EQ(wake_time(), std::numeric_limits<double>::infinity());
}

TEST_F(EditorTest, ListingDoesNotWrap) {
  listing = true;
  show(std::string(300, 'y') + "\nshort");
  EXPECT_EQ(rows().size(), 2u);
}

}  // namespace
}  // namespace tl::test
