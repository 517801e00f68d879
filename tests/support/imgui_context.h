#pragma once
// A real ImGui context with the real fonts and a fixed display size, and no
// GL: frames are built and rendered into draw lists that tests can inspect.
#include <memory>

#include "imgui.h"
#include "look/font_set.h"

namespace tl::test {

class ImGuiTestContext {
 public:
  explicit ImGuiTestContext(ImVec2 display_size = {1180, 760});
  ~ImGuiTestContext();
  ImGuiTestContext(const ImGuiTestContext&) = delete;
  ImGuiTestContext& operator=(const ImGuiTestContext&) = delete;

  FontSet& fonts() { return *fonts_; }

  // Starts a frame at `time` seconds (rebuilding the atlas first when fonts
  // or characters were asked for). Mouse state is taken from io as set by the test.
  void begin_frame(double time);
  // Ends the frame and renders it into draw data.
  ImDrawData* end_frame();

  ImGuiIO& io() { return ImGui::GetIO(); }

  // As the window does: fonts are baked on a thread of their own while frames
  // go on with the atlas they have (off: each frame waits for its bake).
  bool background_bakes = false;

 private:
  ImGuiContext* context_ = nullptr;
  std::unique_ptr<FontSet> fonts_;
  double last_time_ = 0;
};

}  // namespace tl::test
