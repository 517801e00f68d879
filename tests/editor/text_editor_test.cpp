#include "ui/editor/text_editor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "contracts/clipboard.h"
#include "contracts/frame_input.h"
#include "look/palette.h"
#include "support/imgui_context.h"

namespace tl {
namespace {

class FakeClipboard : public Clipboard {
 public:
  std::string text() override { return clip; }
  void set_text(const std::string& t) override { clip = t; }
  std::string primary() override { return prim; }
  void set_primary(const std::string& t) override { prim = t; }
  std::string clip, prim;
};

constexpr ImGuiID kEditorId = 0x5EED;
constexpr Modifiers kCtrl{.ctrl = true};
constexpr Modifiers kShift{.shift = true};
constexpr Modifiers kCtrlShift{.ctrl = true, .shift = true};

using Range = std::pair<std::size_t, std::size_t>;

// The widget in a host window, one frame per call, with a fake clock that
// moves 1/60 s a frame unless told otherwise.
class EditorTest : public testing::Test {
 protected:
  EditorTest() { frame(); }  // ImGui knows the widget's window from here on

  void frame(std::vector<InputEvent> events = {}, double dt = 1.0 / 60) {
    time += dt;
    ctx.begin_frame(time);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(host_size);
    ImGui::Begin("host", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    input.events = std::move(events);
    // A test that assigns `text` starts a new document with it.
    if (!listing && buffer.text() != text) buffer.load(text);
    if (listing)
      editor.draw_listing(kEditorId, text, input, ctx.fonts(), dark_palette(), use_clipboard ? &clipboard : nullptr,
                          time);
    else
      editor.draw(kEditorId, buffer, input, ctx.fonts(), dark_palette(), use_clipboard ? &clipboard : nullptr, time,
                  options);
    if (!listing) text = std::string(buffer.text());
    ImGui::End();
    ctx.end_frame();
  }
  void type(const std::string& s, double dt = 1.0 / 60) { frame({TextInput{s}}, dt); }
  void type_each(const std::string& s) {
    for (char c : s) type(std::string(1, c), 0.1);
  }
  void press(Key key, Modifiers mods = {}) { frame({KeyPress{key, mods}}); }
  // Puts the caret (and focus) somewhere, the way the app's requests do.
  void select(std::size_t anchor, std::size_t cursor) {
    request(anchor, cursor);
    frame();
  }
  // Asks for a selection without drawing a frame.
  void request(std::size_t anchor, std::size_t cursor) {
    editor.set_cursor_range(CharSelection{CharIndex{anchor}, CharIndex{cursor}});
  }
  void set_text(std::string t) {
    text = std::move(t);
    buffer.load(text);
    editor.reset();
    frame();
  }
  // A change made outside the widget (a formatting command) as one undo step.
  void replace_all(std::string t) {
    const CharSelection s = editor.cursor_range().value_or(CharSelection{});
    buffer.replace_all(std::move(t), ByteSelection{buffer.byte_of(s.anchor), buffer.byte_of(s.cursor)}, std::nullopt,
                       time);
    text = std::string(buffer.text());
  }

  // A point inside the caret slot before character `index`.
  ImVec2 point_of(std::size_t index) {
    auto p = editor.screen_position(CharIndex{index});
    EXPECT_TRUE(p.has_value());
    return p ? ImVec2(p->x + 1, p->y + TextEditor::row_height(kMonoSize) / 2) : ImVec2(0, 0);
  }
  void mouse(MouseButton button, bool down, ImVec2 at, int clicks = 1, Modifiers mods = {}) {
    ctx.io().MousePos = at;
    frame({MouseButtonEvent{button, down, at.x, at.y, clicks, mods}});
  }
  void click_at(ImVec2 at, int clicks = 1, Modifiers mods = {}, MouseButton button = MouseButton::Left) {
    ctx.io().MousePos = at;
    frame({MouseButtonEvent{button, true, at.x, at.y, clicks, mods},
           MouseButtonEvent{button, false, at.x, at.y, clicks, mods}});
  }
  void click(std::size_t index, int clicks = 1, Modifiers mods = {}) { click_at(point_of(index), clicks, mods); }

  Range range() {
    auto r = editor.cursor_range();
    EXPECT_TRUE(r.has_value());
    return r ? Range{r->anchor.value, r->cursor.value} : Range{999, 999};
  }
  // The text of every row, as the widget lays it out.
  std::vector<std::string> rows() {
    editor::TextLayout layout = editor.layout();
    std::vector<std::string> out;
    for (std::size_t r = 0; r < layout.row_count(); ++r) {
      auto row = layout.row(text, r);
      out.push_back(text.substr(row.begin, row.end - row.begin));
    }
    return out;
  }

  test::ImGuiTestContext ctx;
  ImVec2 host_size{600, 400};
  double time = 1;
  std::string text;  // the buffer's text after each frame
  editor::TextBuffer buffer;
  FrameInput input;
  FakeClipboard clipboard;
  bool use_clipboard = true;
  bool listing = false;
  TextEditorOptions options;
  TextEditor editor;
};

// ---------------------------------------------------------------------------
// Typing and deleting

TEST_F(EditorTest, NoCaretUntilFocused) {
  EXPECT_FALSE(editor.cursor_range().has_value());
  EXPECT_FALSE(editor.focused());
  type("ignored");
  EXPECT_EQ(text, "");
  ASSERT_EQ(input.events.size(), 1u);  // left for others
}

TEST_F(EditorTest, TypesAtTheCaret) {
  select(0, 0);
  type("hello");
  type(" wörld");
  EXPECT_EQ(text, "hello wörld");
  EXPECT_EQ(range(), (Range{11, 11}));
  EXPECT_TRUE(input.events.empty());  // consumed
  select(5, 5);
  type(",");
  EXPECT_EQ(text, "hello, wörld");
}

TEST_F(EditorTest, TypingReplacesTheSelection) {
  set_text("hello world");
  select(6, 11);
  type("there");
  EXPECT_EQ(text, "hello there");
  EXPECT_EQ(range(), (Range{11, 11}));
}

TEST_F(EditorTest, EnterAndTabInsertAndKeepFocus) {
  select(0, 0);
  type("a");
  press(Key::Enter);
  press(Key::Tab);
  type("b");
  press(Key::KeypadEnter);
  EXPECT_EQ(text, "a\n\tb\n");
  EXPECT_TRUE(editor.focused());
}

TEST_F(EditorTest, ControlCharactersAreNotTyped) {
  select(0, 0);
  type(std::string("a\x01\x1b" "b\x7f"));
  EXPECT_EQ(text, "ab");
}

TEST_F(EditorTest, BackspaceAndDeleteByCharacterAndWord) {
  set_text("foo bar baz");
  select(7, 7);
  press(Key::Backspace, kCtrl);
  EXPECT_EQ(text, "foo  baz");
  EXPECT_EQ(range(), (Range{4, 4}));
  press(Key::Delete, kCtrl);
  EXPECT_EQ(text, "foo ");
  press(Key::Backspace);
  EXPECT_EQ(text, "foo");
  select(0, 0);
  press(Key::Delete);
  EXPECT_EQ(text, "oo");
  press(Key::Backspace);  // nothing before the caret
  EXPECT_EQ(text, "oo");
}

TEST_F(EditorTest, EmojiIsOneCharacterAndKeepsItsBytes) {
  select(0, 0);
  type("a");
  type("\xF0\x9F\x98\x80");  // U+1F600
  type("b");
  EXPECT_EQ(text, "a\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(range(), (Range{3, 3}));
  press(Key::Left);
  EXPECT_EQ(range(), (Range{2, 2}));
  press(Key::Left);
  EXPECT_EQ(range(), (Range{1, 1}));
  press(Key::Right, kShift);
  EXPECT_EQ(range(), (Range{1, 2}));
  press(Key::C, kCtrl);
  EXPECT_EQ(clipboard.clip, "\xF0\x9F\x98\x80");
  press(Key::Right);
  press(Key::Backspace);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(range(), (Range{1, 1}));
  press(Key::V, kCtrl);
  press(Key::V, kCtrl);
  EXPECT_EQ(text, "a\xF0\x9F\x98\x80\xF0\x9F\x98\x80" "b");
  EXPECT_EQ(range(), (Range{3, 3}));
}

// ---------------------------------------------------------------------------
// Moving and selecting

TEST_F(EditorTest, WordAndLineMovement) {
  set_text("one two three\nfour five");
  select(0, 0);
  press(Key::Right, kCtrl);
  EXPECT_EQ(range(), (Range{3, 3}));
  press(Key::Right, kCtrlShift);
  EXPECT_EQ(range(), (Range{3, 7}));
  press(Key::Left);  // collapses to the selection's start
  EXPECT_EQ(range(), (Range{3, 3}));
  press(Key::End);
  EXPECT_EQ(range(), (Range{13, 13}));
  press(Key::Home, kShift);
  EXPECT_EQ(range(), (Range{13, 0}));
  press(Key::End, kCtrl);
  EXPECT_EQ(range(), (Range{23, 23}));
  press(Key::Left, kCtrl);
  EXPECT_EQ(range(), (Range{19, 19}));
  press(Key::Home, kCtrlShift);
  EXPECT_EQ(range(), (Range{19, 0}));
  press(Key::A, kCtrl);
  EXPECT_EQ(range(), (Range{0, 23}));
}

TEST_F(EditorTest, UpAndDownKeepTheColumn) {
  set_text("abcdef\nab\nabcdef");
  select(5, 5);
  press(Key::Down);
  EXPECT_EQ(range(), (Range{9, 9}));  // the short line's end
  press(Key::Down);
  EXPECT_EQ(range(), (Range{15, 15}));  // back in column 5
  press(Key::Up, kShift);
  EXPECT_EQ(range(), (Range{15, 9}));
  press(Key::Up);
  press(Key::Up);
  EXPECT_EQ(range(), (Range{0, 0}));  // above the first row: the start
  press(Key::Down, kShift);
  press(Key::Down, kShift);
  press(Key::Down, kShift);
  EXPECT_EQ(range(), (Range{0, 16}));  // below the last row: the end
}

TEST_F(EditorTest, PageDownMovesAPageAndScrolls) {
  std::string t;
  for (int i = 0; i < 200; ++i) t += "line " + std::to_string(i) + "\n";
  set_text(t);
  select(0, 0);
  press(Key::PageDown);
  // A page is the rows in view less one; the caret lands that many lines down.
  const auto& index = editor.layout().index();
  const std::size_t line = index.line_at(CharIndex{range().second});
  EXPECT_GT(line, 10u);
  EXPECT_NEAR(static_cast<double>(editor.last_frame().first_row), static_cast<double>(line), 1.0);  // scrolled as far
  press(Key::PageUp);
  EXPECT_EQ(range(), (Range{0, 0}));
  EXPECT_EQ(editor.last_frame().first_row, 0u);
}

TEST_F(EditorTest, ViewFollowsTheCaretAndDrawsOnlyVisibleRows) {
  std::string t;
  for (int i = 0; i < 5000; ++i) t += "row " + std::to_string(i) + "\n";
  set_text(t);
  select(0, 0);
  EXPECT_EQ(editor.last_frame().first_row, 0u);
  press(Key::End, kCtrl);
  frame();
  EXPECT_GT(editor.last_frame().first_row, 4900u);
  EXPECT_LT(editor.last_frame().rows_drawn, 40u);
  press(Key::Home, kCtrl);
  EXPECT_EQ(editor.last_frame().first_row, 0u);
}

TEST_F(EditorTest, RequestedSelectionIsClampedAndMayBeBackwards) {
  set_text("abc");
  request(5, 2);
  EXPECT_EQ(range(), (Range{3, 2}));
  EXPECT_TRUE(editor.focused());
  frame();
  EXPECT_EQ(range(), (Range{3, 2}));
  press(Key::Left, kShift);  // the cursor end moves; the anchor stays
  EXPECT_EQ(range(), (Range{3, 1}));
  request(9, 9);
  EXPECT_EQ(range(), (Range{3, 3}));
}

// ---------------------------------------------------------------------------
// Undo

TEST_F(EditorTest, UndoTakesBackWordsAndRestoresTheSelection) {
  select(0, 0);
  type_each("hello world");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "hello");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "");
  press(Key::Z, kCtrlShift);
  EXPECT_EQ(text, "hello");
  press(Key::Y, kCtrl);
  EXPECT_EQ(text, "hello world");
  EXPECT_EQ(range(), (Range{11, 11}));

  select(6, 11);
  type("you", 2.0);
  EXPECT_EQ(text, "hello you");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "hello world");
  EXPECT_EQ(range(), (Range{6, 11}));  // the selection of before
}

TEST_F(EditorTest, CaretMoveEndsATypingStep) {
  select(0, 0);
  type_each("ab");
  press(Key::Left);
  press(Key::Right);
  type_each("cd");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "ab");
}

TEST_F(EditorTest, DeletesMerge) {
  set_text("abcdef");
  select(6, 6);
  for (int i = 0; i < 3; ++i) frame({KeyPress{Key::Backspace, {}}}, 0.1);
  EXPECT_EQ(text, "abc");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "abcdef");
  EXPECT_EQ(range(), (Range{6, 6}));
}

TEST_F(EditorTest, ExternalReplacementIsOneStep) {
  set_text("make this bold");
  select(5, 9);
  type_each("it");
  replace_all("make **it** bold");
  request(7, 9);
  frame();
  EXPECT_EQ(text, "make **it** bold");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "make it bold");
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "make this bold");
  press(Key::Y, kCtrl);
  press(Key::Y, kCtrl);
  EXPECT_EQ(text, "make **it** bold");
}

TEST_F(EditorTest, ResetStartsAFreshHistory) {
  select(0, 0);
  type("abc");
  set_text("new document");
  EXPECT_EQ(range(), (Range{0, 0}));
  press(Key::Z, kCtrl);
  EXPECT_EQ(text, "new document");
}

TEST_F(EditorTest, TextChangedBehindItsBackIsReindexed) {
  set_text("some text\nwith lines");
  select(20, 20);
  text = "short";
  frame();
  EXPECT_EQ(range(), (Range{5, 5}));
  type("!");
  EXPECT_EQ(text, "short!");
  press(Key::Z, kCtrl);
  press(Key::Z, kCtrl);  // the history of the other text is gone
  EXPECT_EQ(text, "short");
}

// ---------------------------------------------------------------------------
// Wrapping

TEST_F(EditorTest, WrapsAtThePaneWidthAndCutsLongWords) {
  host_size = ImVec2(180, 400);
  frame();
  const auto& layout = editor.layout();
  const float adv = layout.measure().ascii['a'];
  ASSERT_GT(adv, 0);
  const std::size_t columns = static_cast<std::size_t>(layout.wrap_width() / adv);
  ASSERT_GE(columns, 8u);
  const std::string long_word(columns * 2 + 3, 'x');
  set_text("ab cd " + long_word + " ef");
  const auto r = rows();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0], "ab cd ");
  EXPECT_EQ(r[1], std::string(columns, 'x'));
  EXPECT_EQ(r[2], std::string(columns, 'x'));
  EXPECT_EQ(r[3], "xxx ef");

  // Home and End work on the visual row; after End the caret shows at the
  // end of its row, not at the start of the next one (the same offset).
  select(8, 8);
  const float row_y = editor.caret_rect()->y;
  press(Key::End);
  EXPECT_EQ(range(), (Range{6 + columns, 6 + columns}));
  ASSERT_TRUE(editor.caret_rect().has_value());
  EXPECT_EQ(editor.caret_rect()->y, row_y);
  EXPECT_GT(editor.caret_rect()->x, point_of(8).x);
  press(Key::Home);
  EXPECT_EQ(range(), (Range{6, 6}));

  // A narrower pane wraps again.
  host_size = ImVec2(120, 400);
  frame();
  EXPECT_GT(rows().size(), 4u);
}

// ---------------------------------------------------------------------------
// Clipboard

TEST_F(EditorTest, CopyCutPaste) {
  set_text("hello world");
  select(6, 11);
  press(Key::C, kCtrl);
  EXPECT_EQ(clipboard.clip, "world");
  press(Key::X, kCtrl);
  EXPECT_EQ(text, "hello ");
  press(Key::V, kCtrl);
  press(Key::V, kCtrl);
  EXPECT_EQ(text, "hello worldworld");
  clipboard.clip = "X";
  press(Key::Insert, kShift);
  EXPECT_EQ(text, "hello worldworldX");
  select(0, 5);
  press(Key::Insert, kCtrl);
  EXPECT_EQ(clipboard.clip, "hello");
  press(Key::Delete, kShift);
  EXPECT_EQ(text, " worldworldX");
  EXPECT_EQ(clipboard.clip, "hello");
}

TEST_F(EditorTest, PasteKeepsValidUtf8Only) {
  select(0, 0);
  clipboard.clip = std::string("ok\xFFok");
  press(Key::V, kCtrl);
  EXPECT_EQ(text, "ok\xEF\xBF\xBDok");
}

TEST_F(EditorTest, WorksWithoutAClipboard) {
  use_clipboard = false;
  set_text("copy me");
  select(0, 4);
  press(Key::C, kCtrl);
  press(Key::End);
  press(Key::V, kCtrl);
  EXPECT_EQ(text, "copy mecopy");
}

TEST_F(EditorTest, SelectionIsOfferedAsPrimaryAndMiddleClickPastesIt) {
  set_text("alpha beta");
  select(0, 5);
  EXPECT_EQ(clipboard.prim, "alpha");
  select(10, 10);
  clipboard.prim = "gamma ";
  click_at(point_of(6), 1, {}, MouseButton::Middle);
  EXPECT_EQ(text, "alpha gamma beta");
}

// ---------------------------------------------------------------------------
// Mouse

TEST_F(EditorTest, ClickShiftClickDoubleAndTripleClick) {
  set_text("first line here\nsecond line");
  click(6);
  EXPECT_TRUE(editor.focused());
  EXPECT_EQ(range(), (Range{6, 6}));
  click(13, 1, kShift);
  EXPECT_EQ(range(), (Range{6, 13}));
  click(8, 2);
  EXPECT_EQ(range(), (Range{6, 10}));  // "line"
  click(20, 3);
  EXPECT_EQ(range(), (Range{16, 27}));  // the whole second line
  click(2, 3);
  EXPECT_EQ(range(), (Range{0, 16}));  // a line with its line break
}

TEST_F(EditorTest, ClickPastTheEndOfALine) {
  set_text("ab\ncd");
  const ImVec2 p = point_of(1);
  click_at(ImVec2(p.x + 300, p.y));
  EXPECT_EQ(range(), (Range{2, 2}));
  const ImVec2 q = point_of(4);
  click_at(ImVec2(q.x, q.y + 200));  // below the text: its last row
  EXPECT_EQ(range().second, 4u);
}

TEST_F(EditorTest, DragSelects) {
  set_text("drag across these words");
  mouse(MouseButton::Left, true, point_of(5));
  ctx.io().MousePos = point_of(12);
  frame();
  EXPECT_EQ(range(), (Range{5, 12}));
  mouse(MouseButton::Left, false, point_of(17));
  EXPECT_EQ(range(), (Range{5, 17}));
  EXPECT_EQ(clipboard.prim, "across these");
  ctx.io().MousePos = point_of(2);  // the drag has ended
  frame();
  EXPECT_EQ(range(), (Range{5, 17}));
}

TEST_F(EditorTest, DraggingPastTheBottomScrolls) {
  std::string t;
  for (int i = 0; i < 300; ++i) t += "line\n";
  set_text(t);
  mouse(MouseButton::Left, true, point_of(0));
  ctx.io().MousePos = ImVec2(50, host_size.y + 50);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_GT(editor.last_frame().first_row, 0u);
  EXPECT_GT(range().second, 100u);
  EXPECT_LT(editor.next_wake_time(), time + 0.1);  // keeps scrolling without input
  mouse(MouseButton::Left, false, ImVec2(50, host_size.y + 50));
}

TEST_F(EditorTest, ClickElsewhereTakesFocusAway) {
  set_text("text");
  click(2);
  ASSERT_TRUE(editor.focused());
  click_at(ImVec2(900, 700));  // outside the host window
  EXPECT_FALSE(editor.focused());
  type("x");
  EXPECT_EQ(text, "text");
  EXPECT_EQ(input.events.size(), 1u);
}

TEST_F(EditorTest, BlockedInputIsIgnored) {
  set_text("text");
  select(4, 4);
  options.input_blocked = true;
  type("x");
  press(Key::Backspace);
  click(0);
  EXPECT_EQ(text, "text");
  EXPECT_EQ(range(), (Range{4, 4}));
  options.input_blocked = false;
  type("!");
  EXPECT_EQ(text, "text!");
}

// ---------------------------------------------------------------------------
// Drawing and timing

TEST_F(EditorTest, PlaceholderOnlyWhileEmpty) {
  options.placeholder = "Escreva seu Markdown aqui…";
  frame();
  EXPECT_TRUE(editor.last_frame().placeholder_drawn);
  select(0, 0);
  type("#");
  EXPECT_FALSE(editor.last_frame().placeholder_drawn);
  press(Key::Backspace);
  EXPECT_TRUE(editor.last_frame().placeholder_drawn);
}

TEST_F(EditorTest, CaretBlinksThenStaysAndStopsAskingForFrames) {
  select(0, 0);
  type("a");
  const double typed = time;
  EXPECT_TRUE(editor.last_frame().caret_drawn);
  EXPECT_DOUBLE_EQ(editor.next_wake_time(), typed + 0.5);
  frame({}, 0.6);  // in the off half
  EXPECT_FALSE(editor.last_frame().caret_drawn);
  EXPECT_DOUBLE_EQ(editor.next_wake_time(), typed + 1.0);
  frame({}, 5.0);
  EXPECT_TRUE(editor.last_frame().caret_drawn);
  EXPECT_EQ(editor.next_wake_time(), std::numeric_limits<double>::infinity());
}

// ---------------------------------------------------------------------------
// Listings

TEST_F(EditorTest, ListingSelectsAndCopiesButIgnoresTyping) {
  listing = true;
  text = "int main() {\n  return 0;\n}";
  frame();
  click(4, 2);  // "main"
  EXPECT_EQ(range(), (Range{4, 8}));
  frame({TextInput{"x"}, KeyPress{Key::Backspace, {}}});
  EXPECT_EQ(text, "int main() {\n  return 0;\n}");
  EXPECT_EQ(input.events.size(), 2u);  // left alone
  press(Key::C, kCtrl);
  EXPECT_EQ(clipboard.clip, "main");
  EXPECT_FALSE(editor.last_frame().caret_drawn);
  EXPECT_EQ(editor.next_wake_time(), std::numeric_limits<double>::infinity());
}

TEST_F(EditorTest, ListingDoesNotWrap) {
  listing = true;
  text = std::string(300, 'y') + "\nshort";
  frame();
  EXPECT_EQ(rows().size(), 2u);
}

}  // namespace
}  // namespace tl
