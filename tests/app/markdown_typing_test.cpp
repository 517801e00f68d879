// Lists and quotes continue as the writer types in the document's pane, a
// marker typed over a selection wraps it and an address pasted over it links
// it; each is one step of Undo.
#include <gtest/gtest.h>

#include <string>

#include "app/app_harness.h"

namespace tl::test {
namespace {

// Typed text and key presses go into a running editor, and the whole buffer is compared
// afterwards, so a stray marker or lost character anywhere shows. Caret, selection and undo steps
// carry over from one press to the next, so the order of presses within a test matters. Enter on
// an item with text starts a new item; Enter on an empty one removes its marker.
TEST(MarkdownTyping, AListGrowsAndEndsWithEnter) {
  AppHarness h;
  h.frame();
  h.type("- um");
  h.press(Key::Enter);
  h.type("dois");
  h.press(Key::Enter);
  h.press(Key::Enter);
  h.type("fim");
  EXPECT_EQ(h.app().buffer.text(), "- um\n- dois\n\nfim");
}

TEST(MarkdownTyping, ShiftEnterIsAPlainLineBreakAndUndoTakesOneStep) {
  AppHarness h;
  h.frame();
  h.type("1. um");
  // The flags of press are Ctrl, then Shift.
  h.press(Key::Enter, false, true);
  EXPECT_EQ(h.app().buffer.text(), "1. um\n");
  h.type("segue");
  h.press(Key::Enter);
  EXPECT_EQ(h.app().buffer.text(), "1. um\nsegue\n") << "a line without a marker is not an item";
  h.press(Key::Z, true);
  EXPECT_EQ(h.app().buffer.text(), "1. um\nsegue");

  AppHarness g;
  g.frame();
  g.type("- a");
  g.press(Key::Enter);
  EXPECT_EQ(g.app().buffer.text(), "- a\n- ");
  // The line break and marker came from one Enter, so one Undo takes back all three characters.
  g.press(Key::Z, true);
  EXPECT_EQ(g.app().buffer.text(), "- a") << "the new item goes in one step, the typing stays";
}

TEST(MarkdownTyping, TabMovesSelectedLinesAndAStarWrapsAWord) {
  AppHarness h;
  h.frame();
  h.type("- a");
  h.press(Key::Enter);
  h.type("b");
  h.press(Key::A, true);
  h.press(Key::Tab);
  EXPECT_EQ(h.app().buffer.text(), "  - a\n  - b");
  h.press(Key::Tab, false, true);
  EXPECT_EQ(h.app().buffer.text(), "- a\n- b");

  AppHarness g;
  g.frame();
  g.type("palavra");
  g.press(Key::A, true);
  g.type("*");
  EXPECT_EQ(g.app().buffer.text(), "*palavra*");
  g.type("*");
  EXPECT_EQ(g.app().buffer.text(), "**palavra**") << "the word stays selected inside the pair";
  g.press(Key::Z, true);
  EXPECT_EQ(g.app().buffer.text(), "*palavra*");
}

TEST(MarkdownTyping, AnAddressPastedOverAWordLinksIt) {
  AppHarness h;
  h.frame();
  h.type("leia isto");
  h.press(Key::Left, true, true);  // selects "isto"
  h.clipboard.set_text("https://exemplo.org/guia");
  h.press(Key::V, true);
  EXPECT_EQ(h.app().buffer.text(), "leia [isto](https://exemplo.org/guia)");
  // End moves the caret past the closing parenthesis, so the next word falls outside the link.
  h.press(Key::End);
  h.type(" fim");
  h.press(Key::Left, true, true);  // selects "fim"
  h.clipboard.set_text("não é endereço");
  // Text that is no address replaces the selected word.
  h.press(Key::V, true);
  EXPECT_EQ(h.app().buffer.text(), "leia [isto](https://exemplo.org/guia) não é endereço");
}

}  // namespace
}  // namespace tl::test
