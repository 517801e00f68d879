/*
 * Feeds hand-made key and text events through scan_shortcuts and checks two results: the commands
 * it queues and the events it leaves in the frame's input. Keys that match a row are taken out
 * together with the text they typed, and everything else must stay for the editor. A helper builds
 * each frame from scratch, so no state passes from one scan to the next, and a test that needs the
 * view mode carried over hands it back in.
 */
#include "app/shortcuts.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// Ctrl has no default, so each use says whether it is held. The last argument marks a press as a
// key repeat. The designated initializers must stay in the order in which Modifiers declares its
// fields.
KeyPress press(Key k, bool ctrl, bool shift = false, bool alt = false, bool repeat = false) {
  return KeyPress{k, Modifiers{.ctrl = ctrl, .shift = shift, .alt = alt}, repeat};
}

// scan_shortcuts changes the input in place, so out receives what is left after the scan, not the
// events passed in. Leave it null when only the commands matter. The view counts only for rows
// whose command depends on the current mode, such as Ctrl+E.
CommandQueue scan(std::vector<InputEvent> events, ViewMode view = ViewMode::Split, FrameInput* out = nullptr) {
  FrameInput input;
  input.events = std::move(events);
  CommandQueue queue;
  scan_shortcuts(input, view, queue);
  if (out) *out = input;
  return queue;
}

// Where one key has two rows, the modifiers decide: Ctrl+Shift+S must give SaveAs alone and Ctrl+S
// Save, and likewise for K and P.
TEST(Shortcuts, EachRowProducesItsCommand) {
  struct Case {
    KeyPress key;
    Command expected;
  } cases[] = {
      {press(Key::N, true), cmd::New{}},
      {press(Key::O, true), cmd::Open{}},
      {press(Key::S, true, true), cmd::SaveAs{}},
      {press(Key::S, true), cmd::Save{}},
      {press(Key::S, true, false, true), cmd::Save{}},  // Ctrl+Alt+S saves
      {press(Key::Q, true), cmd::Quit{}},
      {press(Key::B, true), cmd::Format{FormatKind::Bold}},
      {press(Key::B, true, true), cmd::Format{FormatKind::Bold}},  // extra Shift tolerated
      {press(Key::I, true), cmd::Format{FormatKind::Italic}},
      {press(Key::K, true, true), cmd::Format{FormatKind::InlineCode}},
      {press(Key::K, true), cmd::Format{FormatKind::Link}},
      {press(Key::E, true), cmd::SetView{ViewMode::Preview}},
      {press(Key::D, true), cmd::CycleTheme{}},
      {press(Key::Num1, true), cmd::Format{FormatKind::heading(1)}},
      {press(Key::Num2, true), cmd::Format{FormatKind::heading(2)}},
      {press(Key::Num3, true), cmd::Format{FormatKind::heading(3)}},
      {press(Key::L, true, true), cmd::Format{FormatKind::BulletList}},
      {press(Key::F1, false), cmd::ShowAbout{}},
      {press(Key::F1, false, true), cmd::ShowAbout{}},
      {press(Key::X, true, true), cmd::ExportHtml{}},
      {press(Key::P, true, true), cmd::ExportPdf{}},
      {press(Key::P, true), cmd::Print{}},
      {press(Key::R, true), cmd::ShowOutline{}},
      {press(Key::R, true, true), cmd::ShowOutline{}},
      {press(Key::F7, false), cmd::ToggleSpelling{}},
      {press(Key::F8, false), cmd::ToggleFocusMode{}},
      {press(Key::F8, false, true, true), cmd::ToggleFocusMode{}},
      {press(Key::F9, false), cmd::ToggleTypewriter{}},
      {press(Key::J, true), cmd::ToggleFollow{}},
      {press(Key::F11, false), cmd::ToggleFullscreen{}},
      {press(Key::Equals, true), cmd::Zoom{cmd::ZoomStep::In}},
      {press(Key::Equals, true, true), cmd::Zoom{cmd::ZoomStep::In}},  // Ctrl++ where "+" is Shift+=
      {press(Key::Plus, true), cmd::Zoom{cmd::ZoomStep::In}},
      {press(Key::KeypadPlus, true), cmd::Zoom{cmd::ZoomStep::In}},
      {press(Key::Minus, true), cmd::Zoom{cmd::ZoomStep::Out}},
      {press(Key::KeypadMinus, true), cmd::Zoom{cmd::ZoomStep::Out}},
      {press(Key::Num0, true), cmd::Zoom{cmd::ZoomStep::Reset}},
      {press(Key::Comma, true), cmd::ShowPreferences{}},
      {press(Key::Comma, true, true), cmd::ShowPreferences{}},
      {press(Key::T, true, true), cmd::ShowStatistics{}},
      {press(Key::F10, false), cmd::OpenMenu{}},
  };
  for (const auto& c : cases) {
    FrameInput after;
    CommandQueue q = scan({c.key}, ViewMode::Split, &after);
    // Fatal, because q[0] below needs a command to exist; two commands would mean that one press
    // matched two rows.
    ASSERT_EQ(q.size(), 1u) << "key " << static_cast<int>(c.key.key);
    // The index tells only which command type was queued, so Bold and Italic look equal here; the
    // format kind and the view mode are compared below.
    EXPECT_EQ(q[0].index(), c.expected.index());
    if (auto* f = std::get_if<cmd::Format>(&q[0])) {
      EXPECT_EQ(f->kind, std::get<cmd::Format>(c.expected).kind);
    }
    if (auto* v = std::get_if<cmd::SetView>(&q[0])) {
      EXPECT_EQ(v->mode, std::get<cmd::SetView>(c.expected).mode);
    }
    EXPECT_TRUE(after.events.empty()) << "a matched key must not reach the editor";
  }
  // Ctrl+X without Shift stays the editor's cut; Ctrl+T without Shift is no row.
  EXPECT_TRUE(scan({press(Key::X, true)}).empty());
  EXPECT_TRUE(scan({press(Key::T, true)}).empty());
}

TEST(Shortcuts, KeysThatMatchNoRowStayInTheInput) {
  FrameInput after;
  CommandQueue q = scan({press(Key::F1, true), press(Key::L, true), press(Key::B, false), TextInput{"b"}},
                        ViewMode::Split, &after);
  EXPECT_TRUE(q.empty());  // Ctrl+F1: F1 forbids Ctrl; Ctrl+L needs Shift; B needs Ctrl
  // The text "b" stays as well: no matched press came before it to claim it.
  EXPECT_EQ(after.events.size(), 4u);
}

// One press claims one text event: after Ctrl+1 the "1" goes, while the "x" behind it is left.
TEST(Shortcuts, TextTypedByAMatchedPressGoesWithIt) {
  FrameInput after;
  CommandQueue q = scan({press(Key::Num1, true), TextInput{"1"}, TextInput{"x"}}, ViewMode::Split, &after);
  ASSERT_EQ(q.size(), 1u);
  ASSERT_EQ(after.events.size(), 1u);
  EXPECT_EQ(std::get<TextInput>(after.events[0]).utf8, "x");
}

// What a key is expected to type depends on Shift: "@" goes with Ctrl+Shift+2 but stays after
// Ctrl+2. The text is compared whole, so "k," after Ctrl+K is kept entire, not cut down to ",".
TEST(Shortcuts, OnlyTheTextTheMatchedKeyTypedGoesWithIt) {
  // A character typed right after a shortcut in the same frame is the
  // writer's, not the shortcut's.
  struct Case {
    KeyPress key;
    std::string next;
    bool kept;
  } cases[] = {
      {press(Key::B, true), ",", true},
      {press(Key::B, true), "b", false},
      {press(Key::B, true, true), "B", false},
      {press(Key::Num2, true), "2", false},
      {press(Key::Num2, true, true), "@", false},
      {press(Key::Num2, true), "@", true},
      {press(Key::Num1, true), "ç", true},
      {press(Key::K, true), "k,", true},
      // The zoom keys still type their character with Ctrl held on X11.
      {press(Key::Equals, true), "=", false},
      {press(Key::Equals, true, true), "+", false},
      {press(Key::Plus, true), "+", false},
      {press(Key::KeypadPlus, true), "+", false},
      {press(Key::Minus, true), "-", false},
      {press(Key::KeypadMinus, true), "-", false},
      {press(Key::Num0, true), "0", false},
      {press(Key::Equals, true), "+", true},
  };
  for (const auto& c : cases) {
    FrameInput after;
    scan({c.key, TextInput{c.next}}, ViewMode::Split, &after);
    EXPECT_EQ(after.events.size(), c.kept ? 1u : 0u) << "text " << c.next;
  }
}

// Each result is the next scan's mode, so three presses go Editor, Split, Preview and back to
// Editor.
TEST(Shortcuts, ViewRowFollowsTheCurrentMode) {
  ViewMode mode = ViewMode::Editor;
  for (int i = 0; i < 3; ++i) {
    CommandQueue q = scan({press(Key::E, true)}, mode);
    mode = std::get<cmd::SetView>(q.at(0)).mode;
  }
  EXPECT_EQ(mode, ViewMode::Editor);
  EXPECT_EQ(std::get<cmd::SetView>(scan({press(Key::E, true)}, ViewMode::Preview).at(0)).mode, ViewMode::Editor);
}

// The second press is a key repeat in the same frame; together they must toggle bold once, not on
// and off again.
TEST(Shortcuts, RepeatedPressesOfOneRowQueueOneCommandPerFrame) {
  CommandQueue q = scan({press(Key::B, true), press(Key::B, true, false, false, true)});
  EXPECT_EQ(q.size(), 1u);
}

TEST(Shortcuts, CommandsFollowTableOrderWithinAFrame) {
  CommandQueue q = scan({press(Key::I, true), press(Key::N, true)});
  ASSERT_EQ(q.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<cmd::New>(q[0]));
  EXPECT_TRUE(std::holds_alternative<cmd::Format>(q[1]));
}

}  // namespace
}  // namespace tl::test
