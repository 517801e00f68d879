// A click on a task box in the preview ticks or unticks it in the text, as
// one undo step.
#include <gtest/gtest.h>

#include <string_view>

#include "app/app_harness.h"
#include "app/dispatch.h"
#include "imgui_internal.h"

namespace tl::test {
namespace {

std::optional<ImVec2> preview_origin() {
  for (ImGuiWindow* window : GImGui->Windows)
    if (std::string_view(window->Name).find("##preview_scroll") != std::string_view::npos)
      return window->ContentRegionRect.Min;
  return std::nullopt;
}

TEST(TaskToggle, AClickOnTheBoxTogglesTheSourceAsOneUndoStep) {
  AppHarness h;
  h.frame();
  h.type("- [ ] fazer");
  h.frame();
  const auto origin = preview_origin();
  ASSERT_TRUE(origin);
  const ImVec2 box(origin->x + 10, origin->y + 10);
  h.click_at(box);
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "- [x] fazer");
  h.click_at(box);
  h.frame();
  EXPECT_EQ(h.app().buffer.text(), "- [ ] fazer");
  // Each click is an undo step of its own, apart from the typing before it.
  h.app().buffer.undo();
  EXPECT_EQ(h.app().buffer.text(), "- [x] fazer");
  h.app().buffer.undo();
  EXPECT_EQ(h.app().buffer.text(), "- [ ] fazer");
  EXPECT_TRUE(h.app().buffer.can_undo());
}

// A box that changed in the text since it was drawn is left alone.
TEST(TaskToggle, AStaleClickChangesNothing) {
  AppHarness h;
  h.frame();
  h.type("- [x] feito");
  h.frame();
  h.app().queue.push_back(cmd::ToggleTask{2, false});
  dispatch(h.app(), h.app().queue);
  h.app().queue.clear();
  EXPECT_EQ(h.app().buffer.text(), "- [x] feito");
  h.app().queue.push_back(cmd::ToggleTask{20, true});
  dispatch(h.app(), h.app().queue);
  h.app().queue.clear();
  EXPECT_EQ(h.app().buffer.text(), "- [x] feito");
}

}  // namespace
}  // namespace tl::test
