// The frame of the whole editor, driven headlessly: title, status messages,
// shortcuts against dialogs, commands from the bars, settings storage.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/app_harness.h"
#include "settings/settings_text.h"

namespace tl::test {
namespace {

// The storage starts empty, so the settings must equal a default Settings. The first frame sends
// one title, and the count of one is asserted before titles[0] is read. The two frames after it
// change nothing and must leave the count at one.
TEST(Frame, FreshStartWithoutStoredSettings) {
  AppHarness h;
  h.frame();
  EditorApp& app = h.app();
  EXPECT_EQ(app.settings, Settings{});
  ASSERT_EQ(h.window.titles.size(), 1u);
  EXPECT_EQ(h.window.titles[0], "Sem título — Tintaleaf");
  h.frame();
  h.frame();
  EXPECT_EQ(h.window.titles.size(), 1u) << "the title is sent only when it changed";
}

// Typing and undo each run through a frame, so back() is the title as it stands after that change.
// Undoing the only edit brings back the empty text and also the title without its asterisk.
TEST(Frame, TypingMarksTheTitleDirtyInTheSameFrameAndUndoCleansIt) {
  AppHarness h;
  h.frame();
  h.type("a");
  EXPECT_EQ(h.app().buffer.text(), "a");
  EXPECT_EQ(h.window.titles.back(), "* Sem título — Tintaleaf");
  h.press(Key::Z, true);
  EXPECT_EQ(h.app().buffer.text(), "");
  EXPECT_EQ(h.window.titles.back(), "Sem título — Tintaleaf");
}

// Pins the whole stored form of the default settings, with field names, order and spelling. A
// change to any of them also changes what is written for users. The legacy theme field is unset
// here and does not appear in the text.
TEST(Frame, SaveHookStoresTheSettingsText) {
  AppHarness h;
  h.frame();
  h.app().save_hook(h.storage);
  EXPECT_EQ(h.storage.values.at("tintaleaf.settings"), "(theme_choice:None,view:Split,recent:[],last_dir:None)");
}

// The stored text goes in before the first frame, which is when it is read. It has only the older
// theme field and no theme_choice, so Dark must come out of effective_theme, not from theme_choice
// alone.
TEST(Frame, StoredSettingsAreReadAtStart) {
  AppHarness h;
  h.storage.values["tintaleaf.settings"] = "(theme:Dark,view:Editor)";
  h.frame();
  EXPECT_EQ(h.app().settings.view, ViewMode::Editor);
  EXPECT_EQ(effective_theme(h.app().settings), ThemeChoice::Dark);
}

// The view field is given twice. The whole text is then rejected: neither Editor nor Preview is
// kept, and the result is plain defaults.
TEST(Frame, UnreadableSettingsGiveTheDefaults) {
  AppHarness h;
  h.storage.values["tintaleaf.settings"] = "(view:Editor,view:Preview)";
  h.frame();
  EXPECT_EQ(h.app().settings, Settings{});
}

TEST(Frame, SettingsAreStoredAfterAFrameWithACommand) {
  AppHarness h;
  h.frame();
  // Counted from here because the first frame may have flushed on its own; the checks below
  // compare against this number.
  int flushes = h.storage.flushes;
  h.frame();
  EXPECT_EQ(h.storage.flushes, flushes) << "no command, no write";
  // Ctrl+E moves the view from Split to Preview, a command that changes the settings, so exactly
  // one more flush follows and the stored view is the new one.
  h.press(Key::E, true);
  EXPECT_EQ(h.storage.flushes, flushes + 1);
  EXPECT_EQ(h.storage.values.at("tintaleaf.settings"), "(theme_choice:None,view:Preview,recent:[],last_dir:None)");
}

TEST(Frame, StatusMessageLastsFourSecondsAndANewerOneReplacesIt) {
  AppHarness h;
  h.frame();
  h.press(Key::E, true);  // Split → Preview: formatting is refused with a message
  h.press(Key::B, true);
  EXPECT_EQ(h.app().status_text, "Mude para o modo Editor para formatar");
  h.frame();  // the status bar is drawn before the commands run
  EXPECT_NE(h.log().find("Mude para o modo Editor para formatar"), nullptr);
  // Two seconds pass on the first message. The second refusal comes after them, and three more
  // seconds follow: five since the first message but only three since the second, so the text is
  // still drawn only because the time restarted. Another 1.1 seconds makes 4.1, past the limit of
  // four.
  h.frame({}, 2.0);
  h.press(Key::I, true);  // restarts the four seconds
  h.frame({}, 3.0);
  EXPECT_NE(h.log().find("Mude para o modo Editor para formatar"), nullptr);
  h.frame({}, 1.1);
  EXPECT_EQ(h.log().find("Mude para o modo Editor para formatar"), nullptr);
  EXPECT_EQ(h.app().buffer.text(), "");
}

// Save is tried twice with the same keys. The first try, under the About dialog, must leave no
// request; the second, after Escape, must leave one, which shows that the dialog held the shortcut
// back.
TEST(Frame, ShortcutsWaitWhileADialogIsOpen) {
  AppHarness h;
  h.frame();
  h.press(Key::F1);
  EXPECT_TRUE(h.app().show_about);
  h.press(Key::S, true);
  EXPECT_TRUE(h.dialogs.save_requests.empty()) << "Ctrl+S must do nothing while About is open";
  h.press(Key::Escape);
  EXPECT_FALSE(h.app().show_about);
  h.press(Key::S, true);
  EXPECT_EQ(h.dialogs.save_requests.size(), 1u);
}

// With nothing selected, italic puts one asterisk on each side of the caret, hence two after abc.
TEST(Frame, MatchedShortcutNeverReachesTheText) {
  AppHarness h;
  h.frame();
  h.type("abc");
  h.press(Key::I, true);
  EXPECT_EQ(h.app().buffer.text(), "abc**") << "italic markers at the caret, no letter i";
}

TEST(Frame, HeldCtrlBAppliesBoldOncePerRepeatedPress) {
  AppHarness h;
  h.frame();
  // An event marked as a repeat, as a held key sends it. It must count like a fresh press: one
  // press and two repeats give three times four asterisks, twelve in all.
  KeyPress repeat = AppHarness::key(Key::B, true);
  repeat.repeat = true;
  h.press(Key::B, true);
  h.frame({repeat});
  h.frame({repeat});
  EXPECT_EQ(h.app().buffer.text(), "************");
}

// The key and the text it would produce arrive in the same frame. Ctrl+1 makes the line a heading
// and its digit is dropped; Ctrl+9 has no command, yet its digit must be dropped too.
TEST(Frame, DigitsTypedWithCtrlNeverReachTheText) {
  AppHarness h;
  h.frame();
  h.type("abc");
  h.frame({AppHarness::key(Key::Num1, true), TextInput{"1"}});  // a shortcut
  h.frame({AppHarness::key(Key::Num9, true), TextInput{"9"}});  // not a shortcut
  EXPECT_EQ(h.app().buffer.text(), "# abc");
}

TEST(Frame, ShortcutIsQueuedBeforeAToolbarClickOfTheSameFrame) {
  AppHarness h;
  h.frame();
  h.type("word");
  // The selection needs two frames: one applies it after the editor is drawn, the next lets the
  // editor publish it for the commands to use.
  h.app().pending_selection = CharSelection{CharIndex{0}, CharIndex{4}};
  h.frame();
  h.frame();
  const WidgetRecord* bold = h.log().find("B");
  ASSERT_NE(bold, nullptr);
  // The point is copied out of the record before more frames run and draw new records.
  ImVec2 at = bold->center();
  ImGui::GetIO().MousePos = at;
  h.frame();
  // An ImGui button fires when the mouse is released over it, so the pointer hovers, presses and
  // releases in separate frames. The release shares its frame with Ctrl+I, which makes both
  // commands land together. Italic turns word into *word*; bold then wraps characters 0 to 4 of
  // that new text, *wor, giving ***wor**d*. The other order would give a different text.
  ImGui::GetIO().MouseDown[0] = true;
  h.frame();
  ImGui::GetIO().MouseDown[0] = false;
  h.frame({AppHarness::key(Key::I, true)});
  // Italic first (shortcut), then Bold (toolbar); both act on the selection
  // the editor published, characters 0 to 4.
  EXPECT_EQ(h.app().buffer.text(), "***wor**d*");
}

TEST(Frame, DroppedFileIsOpenedEvenWithADialogOpen) {
  AppHarness h;
  h.frame();
  h.press(Key::F1);
  FrameInput drop;
  // Neither file exists, so opening fails and the error names the path that was tried. It must
  // name the first of the two, even though the About dialog is open.
  drop.dropped_files = {"/nonexistent/a.md", "/nonexistent/b.md"};
  h.frame_with(drop);
  ASSERT_TRUE(h.app().error_message);
  EXPECT_NE(h.app().error_message->find("/nonexistent/a.md"), std::string::npos);
}

// The first step starts at Dark, which only the legacy field holds, and goes to System while
// clearing that field. Three further presses go once round the choices and end at System again.
TEST(Frame, CycleThemeStepsFromTheEffectiveChoiceAndClearsTheLegacyField) {
  AppHarness h;
  h.storage.values["tintaleaf.settings"] = "(theme:Dark)";
  h.frame();
  h.press(Key::D, true);
  EXPECT_EQ(h.app().settings.theme_choice, ThemeChoice::System);
  EXPECT_EQ(h.app().settings.theme, LegacyTheme::NotSet);
  h.press(Key::D, true);
  h.press(Key::D, true);
  h.press(Key::D, true);
  EXPECT_EQ(h.app().settings.theme_choice, ThemeChoice::System);
}

TEST(Frame, StatusBarForANewDocumentAndACaretOnLineTwo) {
  AppHarness h;
  h.frame();
  h.frame();
  EXPECT_NE(h.log().find("Sem título"), nullptr);
  EXPECT_NE(h.log().find("não salvo no disco"), nullptr);
  EXPECT_NE(h.log().find("0 palavras · 0 caracteres · 0 linhas"), nullptr);
  // Twelve characters, the line break included. Line two starts at character 3, so the selection's
  // start at 8 is column 8 - 3 + 1 = 6; its end at 11 would show as column 9.
  h.type("um\ndois tres");
  h.app().pending_selection = CharSelection{CharIndex{8}, CharIndex{11}};
  // Applied after the editor is drawn, published by the editor on the next
  // frame, shown by the status bar (drawn before the editor) on the one after.
  h.frame();
  h.frame();
  h.frame();
  EXPECT_NE(h.log().find("Ln 2, Col 6"), nullptr);
  EXPECT_NE(h.log().find("3 palavras · 12 caracteres · 2 linhas"), nullptr);
}

TEST(Frame, PendingSelectionIsClampedAndMayRunBackwards) {
  AppHarness h;
  h.frame();
  h.type("abc");
  // The anchor 5 lies past the three characters and is clamped to 3. The cursor stays at 2, before
  // the anchor: the two ends are not swapped into order.
  h.app().pending_selection = CharSelection{CharIndex{5}, CharIndex{2}};
  h.frame();
  h.frame();
  EXPECT_EQ(h.app().selection, (CharSelection{CharIndex{3}, CharIndex{2}}));
  auto range = h.app().editor.cursor_range();
  ASSERT_TRUE(range);
  EXPECT_EQ(range->anchor.value, 3u);
  EXPECT_EQ(range->cursor.value, 2u);
}

TEST(Frame, PreviewIsRebuiltOnlyWhenTheTextChanged) {
  AppHarness h;
  h.frame();
  h.type("# um");
  // Builds are compared with this count, since the frames so far have already built the preview.
  // Idle frames must add none and one typed letter exactly one.
  const auto builds = h.app().preview_cache.build_count;
  h.frame();
  h.frame();
  EXPECT_EQ(h.app().preview_cache.build_count, builds);
  h.type("a");
  EXPECT_EQ(h.app().preview_cache.build_count, builds + 1);
  h.press(Key::N, true);  // dirty: asks first
  h.frame();
  ASSERT_TRUE(h.click("Descartar"));
  h.frame();
  EXPECT_TRUE(h.app().preview_cache.blocks.empty()) << "the new empty document shows no blocks";
}

TEST(Frame, TheBlocksOfALargeTextComeFromTheWorkerWhichAsksForAFrame) {
  AppHarness h;
  h.app().preferences.colour_markdown = false;  // its parse wakes the window too
  h.frame();
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Parágrafo " + std::to_string(i) + " de um documento grande.\n\n";
  h.app().load_text(text);
  h.frame();
  EXPECT_EQ(h.frame_requests, 1) << "the text shows first; the next frame hands it to the worker";
  h.frame();
  // Checked before the wait, so that a parse done within the frame itself would fail the test.
  ASSERT_TRUE(parse_pending(h.app().preview_cache));
  wait_for_worker(h.app().preview_cache);
  // The request comes from the worker's thread right after its result.
  for (int i = 0; i < 10000 && h.frame_requests == 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(h.frame_requests, 2) << "the idle window wakes up for the blocks";
  // The finished blocks are taken over by a frame, not by the worker, so only after this one is
  // the parse no longer pending.
  h.frame();
  EXPECT_FALSE(parse_pending(h.app().preview_cache));
  EXPECT_EQ(h.app().preview_cache.blocks.size(), 2000u);
}

TEST(Frame, ThePreviewAsksForFramesUntilItHasMeasuredEveryBlock) {
  AppHarness h;
  h.frame();
  std::string text;
  for (int i = 0; i < 2000; ++i) text += "Parágrafo " + std::to_string(i) + " de um documento grande.\n\n";
  h.app().load_text(text);
  PreviewCache& cache = h.app().preview_cache;
  // With no time to spare, each frame measures just what it has to show, which leaves most of the
  // 2000 blocks unmeasured and the preview asking for more frames.
  cache.layout.measure_budget = 0;  // only the blocks in view
  h.frame();
  h.frame();  // the text went to the worker
  wait_for_worker(cache);
  for (int i = 0; i < 10000 && h.frame_requests == 1; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  h.frame();
  ASSERT_EQ(cache.blocks.size(), 2000u);
  int requests = h.frame_requests;
  h.frame();
  EXPECT_GT(h.frame_requests, requests) << "blocks are left to measure";

  cache.layout.measure_budget = 60;  // seconds: all the rest in one frame
  h.frame();
  ASSERT_TRUE(cache.layout.all_measured);
  // Counted anew once all is measured; two more frames must not add a request, or an idle window
  // would keep redrawing.
  requests = h.frame_requests;
  h.frame();
  h.frame();
  EXPECT_EQ(h.frame_requests, requests) << "the window may go idle";
}

// A fresh start has an empty list of recent files, so the control must not be drawn at all.
TEST(Frame, RecentDropDownAbsentWhenEmpty) {
  AppHarness h;
  h.frame();
  h.frame();
  EXPECT_EQ(h.log().find("Recentes"), nullptr);
}

}  // namespace
}  // namespace tl::test
