// The window's place between runs and full screen, through the window
// command recorder.
#include <gtest/gtest.h>

#include "app/app_harness.h"
#include "settings/settings_text.h"
#include "settings/window_place_text.h"

namespace tl::test {
namespace {

// Follows the window between full screen, saving and the next start, using a fake window that
// records the requests made to it. Full screen tests press keys and read the list of requests.
// Storage tests either call the save hook and read the stored text, or plant a text and read which
// place the first frame set. What the window reports and what storage holds must therefore be in
// place before the frame or hook that uses them.
TEST(WindowPlace, F11TurnsFullScreenOnAndOffWithoutTypingAnything) {
  AppHarness h;
  h.frame();
  h.press(Key::F11);
  h.press(Key::F11, false, true);  // Shift does not stop it
  EXPECT_EQ(h.window.fullscreen_requests, (std::vector<bool>{true, false}));
  EXPECT_EQ(h.app().buffer.text(), "");
  // Ctrl+F11 is no row of the table.
  h.press(Key::F11, true);
  EXPECT_EQ(h.window.fullscreen_requests.size(), 2u);
}

TEST(WindowPlace, F11WaitsWhileADialogIsOpen) {
  AppHarness h;
  h.frame();
  h.press(Key::F1);
  // Makes sure the dialog is what holds F11 back in the next step.
  ASSERT_TRUE(h.app().show_about);
  h.press(Key::F11);
  EXPECT_TRUE(h.window.fullscreen_requests.empty());
}

TEST(WindowPlace, FullScreenFollowsWhatTheWindowReports) {
  // The window may have left full screen by other means (the window manager).
  AppHarness h;
  h.window.is_fullscreen = true;
  h.frame();
  h.press(Key::F11);
  // The single request is to leave: the key reverses the state the window reports, not a count of
  // earlier presses.
  EXPECT_EQ(h.window.fullscreen_requests, (std::vector<bool>{false}));
}

TEST(WindowPlace, ThePlaceIsKeptUnderItsOwnKeyAndTheSettingsTextKeepsItsForm) {
  AppHarness h;
  h.frame();
  h.window.current_place = WindowPlace{.width = 900, .height = 600, .position = ScreenPoint{120, 80}, .maximized = true};
  // Calls the hook directly, so saving is tested without closing the editor.
  h.app().save_hook(h.storage);
  EXPECT_EQ(h.storage.values.at(kWindowPlaceStorageKey), "width=900\nheight=600\nx=120\ny=80\nmaximized=true\n");
  // The whole text is compared, so a window field slipping into the settings would fail here.
  EXPECT_EQ(h.storage.values.at(kSettingsStorageKey), "(theme_choice:None,view:Split,recent:[],last_dir:None)");
}

TEST(WindowPlace, NothingIsKeptWhileThePlaceIsUnknown) {
  AppHarness h;
  // An unknown place must leave the key out altogether, not store zeros that a later start would
  // read.
  h.window.current_place.reset();
  h.frame();
  h.app().save_hook(h.storage);
  EXPECT_FALSE(h.storage.values.contains(kWindowPlaceStorageKey));
}

TEST(WindowPlace, TheStoredPlaceIsFittedToTodaysScreensAtStart) {
  // An empty expected place means that the stored text is refused and the window is not touched.
  struct Row {
    const char* what;
    const char* stored;
    std::vector<ScreenRect> screens;
    std::optional<WindowPlace> set;
  } rows[] = {
      {"where it was", "width=900\nheight=600\nx=120\ny=80\nmaximized=true\n", {{0, 0, 1920, 1080}},
       WindowPlace{.width = 900, .height = 600, .position = ScreenPoint{120, 80}, .maximized = true}},
      {"its monitor gone", "width=900\nheight=600\nx=2500\ny=80\n", {{0, 0, 1920, 1080}},
       WindowPlace{.width = 900, .height = 600, .position = ScreenPoint{510, 240}}},
      {"a smaller screen today", "width=1800\nheight=1000\nx=0\ny=0\n", {{0, 0, 1366, 768}},
       WindowPlace{.width = 1366, .height = 768, .position = ScreenPoint{0, 0}}},
      {"garbage", "width=wide\nheight=600\n", {{0, 0, 1920, 1080}}, std::nullopt},
      {"a negative size", "width=-900\nheight=600\n", {{0, 0, 1920, 1080}}, std::nullopt},
  };
  // With the monitor gone, x = 2500 lies beyond the 1920 wide screen, so the window is centred:
  // (1920 - 900) / 2 = 510 and (1080 - 600) / 2 = 240.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    AppHarness h;
    h.storage.values[kWindowPlaceStorageKey] = row.stored;
    h.window.screen_list = row.screens;
    h.frame();
    if (!row.set) {
      EXPECT_TRUE(h.window.places_set.empty());
      continue;
    }
    // Exactly one placement: a second would move the window again after it had been fitted.
    ASSERT_EQ(h.window.places_set.size(), 1u);
    EXPECT_EQ(h.window.places_set[0], *row.set);
  }
}

TEST(WindowPlace, AFreshStartLeavesTheWindowWhereTheShellPutIt) {
  AppHarness h;
  // Storage is empty here, so there is no place to fit.
  h.frame();
  EXPECT_TRUE(h.window.places_set.empty());
}

}  // namespace
}  // namespace tl::test
