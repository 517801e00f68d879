// Everything in the window reached without the pointer: the dialogs' answers,
// the top bar and the formatting toolbar (F6 passes the keyboard along), and
// typing right after a shortcut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_harness.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// The label of the control drawn with the keyboard focus in the last frame.
std::string focused(const AppHarness& h) {
  // Stays empty when no logged control has the focus, as when the keyboard is in the text. If
  // several had it, the one drawn last would be returned.
  std::string label;
  for (const WidgetRecord& r : h.log().records())
    if (r.focused) label = r.label;
  return label;
}

// A failed ASSERT leaves only this helper, not the test that called it. The last frame draws the
// question, so that its answers can take the focus.
void dirty_and_ask_to_close(AppHarness& h) {
  h.frame();
  h.type("texto");
  h.request_close();
  h.frame();
  ASSERT_TRUE(h.app().pending_action);
}

TEST(Keyboard, UnsavedQuestionOpensOnItsSafeAnswerAndAnswersFromTheKeyboard) {
  struct Case {
    std::vector<KeyPress> keys;  // one frame each
    bool closed;                 // "Descartar" was pressed
    bool still_asking;
  } cases[] = {
      {{AppHarness::key(Key::Enter)}, false, false},                                     // Cancelar
      {{AppHarness::key(Key::Space)}, false, false},                                     // Cancelar
      {{AppHarness::key(Key::Tab, false, true), AppHarness::key(Key::Enter)}, true, false},  // Descartar
      {{AppHarness::key(Key::Left), AppHarness::key(Key::KeypadEnter)}, true, false},        // Descartar
      {{AppHarness::key(Key::Tab), AppHarness::key(Key::Tab), AppHarness::key(Key::Space)}, true, false},
      {{AppHarness::key(Key::Tab)}, false, true},  // focus only moves
  };
  // The answers form a ring: Cancelar, Salvar e continuar, Descartar. From Cancelar, one step back
  // or two steps forward both reach Descartar, and the arrow keys walk it like Tab.
  for (const Case& c : cases) {
    AppHarness h;
    dirty_and_ask_to_close(h);
    EXPECT_EQ(focused(h), "Cancelar");
    // One key in each frame, so that a move of the focus has taken effect before the next key acts
    // on the focused answer.
    for (const KeyPress& k : c.keys) h.frame({k});
    h.frame();
    EXPECT_EQ(h.window.closes, c.closed ? 1 : 0) << c.keys.size();
    EXPECT_EQ(h.app().pending_action.has_value(), c.still_asking) << c.keys.size();
    EXPECT_EQ(h.app().buffer.text(), "texto") << "keys for a dialog never reach the text";
  }
}

TEST(Keyboard, FocusWalksTheAnswersInBothDirectionsAndWraps) {
  AppHarness h;
  dirty_and_ask_to_close(h);
  std::vector<std::string> seen;
  // Three steps go once round the ring and end on Cancelar, where the question opened. Shift+Tab
  // then wraps the other way, to Descartar.
  for (int i = 0; i < 3; ++i) {
    h.press(Key::Tab);
    seen.push_back(focused(h));
  }
  h.press(Key::Tab, false, true);
  seen.push_back(focused(h));
  EXPECT_EQ(seen, (std::vector<std::string>{"Salvar e continuar", "Descartar", "Cancelar", "Descartar"}));
}

TEST(Keyboard, OnlyTheDialogOnTopTakesTheKeys) {
  AppHarness h;
  h.frame();
  h.app().error_message = "Algo";
  h.app().show_about = true;
  h.frame();
  ASSERT_TRUE(h.app().show_about);
  // Both dialogs have a button with this label, so the label alone does not tell which one has the
  // keys. The two flags checked after each Enter do.
  EXPECT_EQ(focused(h), "Fechar");
  h.press(Key::Enter);
  h.frame();
  EXPECT_FALSE(h.app().show_about);
  EXPECT_TRUE(h.app().error_message) << "the error below kept its place";
  h.press(Key::Enter);
  h.frame();
  EXPECT_FALSE(h.app().error_message);
}

TEST(Keyboard, F6PassesTheKeyboardThroughTheBarsAndBack) {
  AppHarness h;
  h.frame();
  // F6 goes from the text to the top bar, then to the toolbar, then back to the text. Shift+F6
  // goes the other way round, and Escape returns to the text directly. Entering a bar puts the
  // focus on its first button.
  h.press(Key::F6);
  EXPECT_EQ(h.app().focus_region, FocusRegion::TopBar);
  EXPECT_EQ(focused(h), "Novo");
  h.press(Key::Tab);
  EXPECT_EQ(focused(h), "Abrir");
  h.type("x\t");  // neither typed nor tabbed into the text
  EXPECT_EQ(h.app().buffer.text(), "");
  h.press(Key::F6);
  EXPECT_EQ(h.app().focus_region, FocusRegion::Toolbar);
  EXPECT_EQ(focused(h), "B");
  h.press(Key::F6);
  EXPECT_EQ(h.app().focus_region, FocusRegion::Text);
  EXPECT_EQ(focused(h), "");
  h.type("a");
  EXPECT_EQ(h.app().buffer.text(), "a");
  h.press(Key::F6, false, true);
  EXPECT_EQ(h.app().focus_region, FocusRegion::Toolbar);
  h.press(Key::Escape);
  EXPECT_EQ(h.app().focus_region, FocusRegion::Text);
}

TEST(Keyboard, BarButtonsPressedFromTheKeyboardQueueTheirCommands) {
  AppHarness h;
  h.frame();
  h.press(Key::F6);
  // One step from "Novo", where the focus lands when the bar is entered.
  h.press(Key::Right);
  h.press(Key::Enter);  // "Abrir"
  EXPECT_EQ(h.dialogs.open_requests.size(), 1u);

  // A single F6 reaches the toolbar because pressing "Abrir" left the keyboard in the top bar.
  h.press(Key::F6);  // the toolbar: "B" makes bold
  h.press(Key::Space);
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "****");
}

TEST(Keyboard, ThePreviewModeSkipsTheInertToolbar) {
  AppHarness h;
  h.frame();
  h.app().settings.view = ViewMode::Preview;
  h.frame();
  h.press(Key::F6);
  // With the toolbar skipped, the second F6 is already back in the text, and Shift+F6 from there
  // goes straight to the top bar.
  h.press(Key::F6);
  EXPECT_EQ(h.app().focus_region, FocusRegion::Text);
  h.press(Key::F6, false, true);
  EXPECT_EQ(h.app().focus_region, FocusRegion::TopBar);
}

TEST(Keyboard, RecentFilesOpenFromTheKeyboard) {
  TempDir dir;
  const std::string first = dir.write("um.md", "primeiro");
  const std::string second = dir.write("dois.md", "segundo");
  AppHarness h;
  h.frame();
  // Set after the startup frame and in a known order, so that "dois.md" is the second entry of the
  // list.
  h.app().settings.recent = {first, second};
  h.frame();
  h.press(Key::F6);
  // The focus starts on "Novo", so four steps lead to the fifth control, the list of recent files.
  // A new button before it would change this count.
  for (int i = 0; i < 4; ++i) h.press(Key::Tab);
  EXPECT_EQ(focused(h), "Recentes");
  h.press(Key::Enter);  // opens the list
  h.frame();
  EXPECT_EQ(focused(h), "um.md");
  h.press(Key::Down);
  EXPECT_EQ(focused(h), "dois.md");
  // Escape closes only the innermost thing that is open. Without an open list it would have left
  // the bar and returned to the text.
  h.press(Key::Escape);  // closes the list, the bar keeps the keyboard
  h.frame();
  EXPECT_EQ(h.app().focus_region, FocusRegion::TopBar);
  EXPECT_EQ(focused(h), "Recentes");
  h.press(Key::Enter);
  h.frame();
  h.press(Key::Down);
  h.press(Key::Enter);
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "segundo");
}

TEST(Keyboard, ACharacterTypedRightAfterAShortcutIsKept) {
  AppHarness h;
  h.frame();
  // The comma is not the character of the B key, so it must get through, unlike a digit that
  // arrives together with its own Ctrl+digit.
  h.frame({AppHarness::key(Key::B, true), TextInput{","}});
  h.frame();
  // Only the presence of the comma is checked, not its place among the bold markers.
  EXPECT_NE(h.app().buffer.text().find(','), std::string::npos) << h.app().buffer.text();
  // Ctrl+Z, which the text handles itself, keeps what follows it too.
  h.frame({AppHarness::key(Key::Z, true), TextInput{";"}});
  // The undo may take back the earlier comma, so the test looks only for the semicolon typed after
  // it.
  EXPECT_NE(h.app().buffer.text().find(';'), std::string::npos) << h.app().buffer.text();
}

}  // namespace
}  // namespace tl::test
