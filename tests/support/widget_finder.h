#pragma once
// Drives the window's controls the way a user would, finding each one by what
// it shows: a WidgetLog attached to the test's ImGui context collects, every
// frame, the text and rectangle of each control, and the pointer is moved and
// pressed over those rectangles one frame at a time.
//
// Header-only: it needs the ui layer, which only the tests that include it link.
#include <cstddef>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "support/imgui_context.h"
#include "ui/widget_log.h"

namespace tl::test {

class WidgetFinder {
 public:
  // `draw` builds the UI of one frame (between NewFrame and Render).
  WidgetFinder(ImGuiTestContext& context, std::function<void()> draw)
      : context_(context), draw_(std::move(draw)) {
    context_.io().MousePos = ImVec2(-1, -1);
  }

  // Runs one frame.
  ImDrawData* frame() {
    time_ += 1.0 / 60.0;
    context_.begin_frame(time_);
    draw_();
    draw_data_ = context_.end_frame();
    return draw_data_;
  }

  // What the last frame drew (valid until the next frame starts).
  const ImDrawData* draw_data() const { return draw_data_; }

  // The colours of every vertex the last frame drew inside the rectangle.
  std::set<ImU32> colors_in(ImVec2 min, ImVec2 max) const {
    std::set<ImU32> out;
    if (!draw_data_) return out;
    for (int l = 0; l < draw_data_->CmdListsCount; ++l) {
      const ImDrawList* list = draw_data_->CmdLists[l];
      for (const ImDrawVert& v : list->VtxBuffer)
        if (v.pos.x >= min.x && v.pos.x <= max.x && v.pos.y >= min.y && v.pos.y <= max.y) out.insert(v.col);
    }
    return out;
  }
  std::set<ImU32> colors_in(const WidgetRecord& r) const { return colors_in(r.min, r.max); }
  void frames(int count) {
    for (int i = 0; i < count; ++i) frame();
  }

  const WidgetLog& log() const { return log_; }

  // The control drawn with `label` in the last frame (the `nth` of them), or
  // null with a test failure.
  const WidgetRecord* find(std::string_view label, std::size_t nth = 0) const {
    const WidgetRecord* r = log_.find(label, nth);
    if (!r) ADD_FAILURE() << "nothing drawn with the text \"" << label << "\"";
    return r;
  }

  // Rests the pointer on the control and runs a frame.
  void hover(std::string_view label, std::size_t nth = 0) {
    if (const WidgetRecord* r = find(label, nth)) move_to(r->center());
  }
  void move_to(ImVec2 pos) {
    context_.io().MousePos = pos;
    frame();
  }

  // Moves onto the control, presses and releases the primary button: three frames.
  // Returns false (with a failure) when the control was not drawn.
  bool click(std::string_view label, std::size_t nth = 0) {
    const WidgetRecord* r = find(label, nth);
    if (!r) return false;
    click_at(r->center());
    return true;
  }
  void click_at(ImVec2 pos) {
    move_to(pos);
    context_.io().MouseDown[0] = true;
    frame();
    context_.io().MouseDown[0] = false;
    frame();
  }

 private:
  ImGuiTestContext& context_;
  std::function<void()> draw_;
  WidgetLog log_;
  double time_ = 0;
  ImDrawData* draw_data_ = nullptr;
};

}  // namespace tl::test
