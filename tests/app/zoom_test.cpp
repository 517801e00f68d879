// Zooming the document's text: the keys, the wheel over the panes, the
// bounds, the level kept between runs, and no character typed.
#include <gtest/gtest.h>

#include "app/app_harness.h"
#include "app/text_zoom.h"

namespace tl::test {
namespace {

using cmd::ZoomStep;

// Checks the zoom level from the bare step and parse functions up to keys and wheel in a running
// editor. Input changes one percentage, which the tests read back directly, in the message on
// screen, in the caret's height, in the preview's layout and in storage. A stored level must be
// planted before the first frame to count. Shortcut tests send the typed character along with the
// key, so the document's text shows whether it was swallowed.
TEST(TextZoom, StepsByTenWithinTheBounds) {
  struct Row {
    int from;
    ZoomStep step;
    int to;
  } rows[] = {
      {100, ZoomStep::In, 110}, {100, ZoomStep::Out, 90}, {290, ZoomStep::In, 300}, {300, ZoomStep::In, 300},
      {60, ZoomStep::Out, 50},  {50, ZoomStep::Out, 50},  {250, ZoomStep::Reset, 100},
      {104, ZoomStep::In, 110},  // an off-step level snaps to its step first
  };
  for (const Row& r : rows) EXPECT_EQ(next_zoom(r.from, r.step), r.to) << r.from;
}

TEST(TextZoom, OnlyLevelsThisEditorWritesAreRead) {
  EXPECT_EQ(read_zoom("120"), 120);
  EXPECT_EQ(read_zoom("50"), 50);
  EXPECT_EQ(read_zoom("300"), 300);
  // Besides malformed text, this refuses levels out of bounds (40, 310) and one between steps
  // (125), though stepping itself accepts an odd level such as 104.
  for (const char* bad : {"", "abc", "120%", " 120", "40", "310", "125", "-100", "1e2"})
    EXPECT_FALSE(read_zoom(bad).has_value()) << bad;
}

// The caret's height follows the editor's text size.
float caret_height(AppHarness& h) {
  // Returns 0 when there is no caret, which the caller's check for a positive height catches
  // before it divides.
  auto caret = h.app().editor.caret_rect();
  return caret ? caret->height : 0;
}

TEST(Zoom, KeysSizeTheTextShowTheLevelAndTypeNothing) {
  AppHarness h;
  h.type("abc");
  h.frame();
  const float normal = caret_height(h);
  ASSERT_GT(normal, 0);
  // Ctrl+Shift+= as X11 sends it: the press, and the "+" it typed.
  h.frame({AppHarness::key(Key::Equals, true, true), TextInput{"+"}});
  h.frame();
  EXPECT_EQ(zoom_percent(h.app()), 110);
  EXPECT_NE(h.log().find("Zoom: 110%"), nullptr);
  // Three different keys for zooming in, one step each: 110 becomes 140. Each brings the character
  // it would have typed.
  h.frame({AppHarness::key(Key::Equals, true), TextInput{"="}});
  h.frame({AppHarness::key(Key::KeypadPlus, true), TextInput{"+"}});
  h.frame({AppHarness::key(Key::Plus, true), TextInput{"+"}});
  h.frame();
  EXPECT_EQ(zoom_percent(h.app()), 140);
  // Allows ratios from 1.28 to 1.52; the exact level is checked just above.
  EXPECT_NEAR(caret_height(h) / normal, 1.4f, 0.12f);
  h.frame({AppHarness::key(Key::Minus, true), TextInput{"-"}});
  h.frame({AppHarness::key(Key::KeypadMinus, true), TextInput{"-"}});
  h.frame();
  EXPECT_EQ(zoom_percent(h.app()), 120);
  EXPECT_NE(h.log().find("Zoom: 120%"), nullptr);
  h.frame({AppHarness::key(Key::Num0, true), TextInput{"0"}});
  h.frame();
  EXPECT_EQ(zoom_percent(h.app()), 100);
  EXPECT_NEAR(caret_height(h), normal, 0.5f);
  EXPECT_EQ(h.app().buffer.text(), "abc");
}

TEST(Zoom, StopsAtFiftyAndThreeHundred) {
  AppHarness h;
  // From 100 the upper bound is 20 steps away and the lower bound is 25 steps down from there, so
  // 30 presses run past each end.
  for (int i = 0; i < 30; ++i) h.press(Key::Equals, true);
  EXPECT_EQ(zoom_percent(h.app()), 300);
  h.frame();
  EXPECT_NE(h.log().find("Zoom: 300%"), nullptr);
  for (int i = 0; i < 30; ++i) h.press(Key::Minus, true);
  EXPECT_EQ(zoom_percent(h.app()), 50);
}

TEST(Zoom, CtrlWheelOverEitherPaneZoomsAndScrollsNothing) {
  AppHarness h;
  h.frame();
  // Halfway between the top and bottom panels, so the pointer is over a pane whatever their
  // heights.
  const float mid_y = (h.app().panel_heights.top + (760 - h.app().panel_heights.bottom)) / 2;
  for (float x : {300.0f, 880.0f}) {  // the editor, the preview
    ImGui::GetIO().MousePos = ImVec2(x, mid_y);
    h.frame({MouseMove{x, mid_y}, MouseWheel{0, 1, Modifiers{.ctrl = true}}});
  }
  // One notch over each pane adds up to 120, so both panes change the same level.
  EXPECT_EQ(zoom_percent(h.app()), 120);
  h.frame({MouseWheel{0, -1, Modifiers{.ctrl = true}}});
  EXPECT_EQ(zoom_percent(h.app()), 110);
  // Over the top bar it is not the document's.
  ImGui::GetIO().MousePos = ImVec2(300, 10);
  h.frame({MouseMove{300, 10}, MouseWheel{0, 1, Modifiers{.ctrl = true}}});
  EXPECT_EQ(zoom_percent(h.app()), 110);
  // Without Ctrl the wheel scrolls as before.
  ImGui::GetIO().MousePos = ImVec2(300, mid_y);
  h.frame({MouseMove{300, mid_y}, MouseWheel{0, 1}});
  EXPECT_EQ(zoom_percent(h.app()), 110);
}

TEST(Zoom, TheLevelIsKeptUnderItsOwnKey) {
  AppHarness first;
  first.press(Key::Equals, true);
  first.press(Key::Equals, true);
  // Written on the key press itself; no save hook is called here.
  EXPECT_EQ(first.storage.values[std::string(kZoomStorageKey)], "120");
  // The settings text stays as it is.
  EXPECT_EQ(first.storage.values["tintaleaf.settings"].find("zoom"), std::string::npos);

  AppHarness second;
  second.storage.values[std::string(kZoomStorageKey)] = "120";
  second.frame();
  EXPECT_EQ(zoom_percent(second.app()), 120);

  AppHarness damaged;
  damaged.storage.values[std::string(kZoomStorageKey)] = "9000";
  damaged.frame();
  // A stored level beyond the bounds falls back to 100 and is not clamped to 300.
  EXPECT_EQ(zoom_percent(damaged.app()), 100);
}

TEST(Zoom, ThePreviewTextGrowsToo) {
  AppHarness h;
  h.type("# Título\n\nUm parágrafo de texto.\n\n- um\n- dois\n\n| a | b |\n|---|---|\n| 1 | 2 |\n\n```\ncódigo\n```\n");
  for (int i = 0; i < 4; ++i) h.frame();
  // A reference, so the later reads see the layout rebuilt at the new zoom, while the old height
  // is copied out before the keys are pressed.
  const PreviewLayout& layout = h.app().preview_cache.layout;
  ASSERT_FALSE(layout.tops.empty());
  const double normal = layout.tops.back();
  for (int i = 0; i < 10; ++i) h.press(Key::Equals, true);  // 200 %
  for (int i = 0; i < 4; ++i) h.frame();
  EXPECT_FLOAT_EQ(layout.zoom, 2.0f);
  // The lines double; the gaps between blocks stay.
  EXPECT_GT(layout.tops.back() / normal, 1.4);
  // The ratio stays under a full doubling because of the fixed gaps; the margin above 2 leaves
  // room for small differences.
  EXPECT_LT(layout.tops.back() / normal, 2.1);
}

}  // namespace
}  // namespace tl::test
