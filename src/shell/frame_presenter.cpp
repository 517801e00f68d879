#include "shell/frame_presenter.h"

#include <SDL.h>

#include <GL/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "backends/imgui_impl_opengl3.h"
#include "imgui.h"
#include "shell/x_error_handlers.h"

namespace tl {
namespace {

constexpr float kClear[4] = {0.1f, 0.1f, 0.1f, 1.0f};

}  // namespace

FramePresenter::FramePresenter(SDL_Window* window) : window_(window), partial_(window) {}

void FramePresenter::draw(ImDrawData& data, const DamageRect& rect, int height) {
  // Every command is clipped to the rectangle for this pass and given back
  // its own clip afterwards; commands outside draw nothing.
  const float sx = data.FramebufferScale.x, sy = data.FramebufferScale.y;
  // Clips are in display units, so pixels are divided by the scale: at scale 2, pixel 128 lies 64
  // units from DisplayPos.
  const ImVec4 clip{data.DisplayPos.x + static_cast<float>(rect.x0) / sx,
                    data.DisplayPos.y + static_cast<float>(rect.y0) / sy,
                    data.DisplayPos.x + static_cast<float>(rect.x1) / sx,
                    data.DisplayPos.y + static_cast<float>(rect.y1) / sy};
  saved_clips_.clear();
  for (int n = 0; n < data.CmdListsCount; ++n)
    for (ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer) {
      saved_clips_.push_back(cmd.ClipRect);
      cmd.ClipRect = ImVec4(std::max(cmd.ClipRect.x, clip.x), std::max(cmd.ClipRect.y, clip.y),
                            std::min(cmd.ClipRect.z, clip.z), std::min(cmd.ClipRect.w, clip.w));
    }
  glEnable(GL_SCISSOR_TEST);
  // GL counts rows from the bottom: at height 600, rows 16 to 48 start at 552. This scissor
  // confines the clear.
  glScissor(rect.x0, height - rect.y1, rect.x1 - rect.x0, rect.y1 - rect.y0);
  glClearColor(kClear[0], kClear[1], kClear[2], kClear[3]);
  glClear(GL_COLOR_BUFFER_BIT);
  ImGui_ImplOpenGL3_RenderDrawData(&data);
  std::size_t i = 0;
  // Restored in the order saved; otherwise the next rectangle's pass would intersect with this
  // one's clip.
  for (int n = 0; n < data.CmdListsCount; ++n)
    for (ImDrawCmd& cmd : data.CmdLists[n]->CmdBuffer) cmd.ClipRect = saved_clips_[i++];
  counts_.pixels += static_cast<std::uint64_t>(rect.x1 - rect.x0) * static_cast<std::uint64_t>(rect.y1 - rect.y0);
}

FramePresenter::Shown FramePresenter::show(ImDrawData& data) {
  ++counts_.frames;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  const PixelSize frame{w, h};
  glViewport(0, 0, w, h);
  next_.take(data, w, h);
  std::vector<DamageRect> changed;
  const bool must_show_whole = first_ || lost_;
  if (!must_show_whole && shown_.valid() && next_.same_size(shown_)) {
    changed = next_.changed_since(shown_);
    if (changed.empty()) {
      ++counts_.skipped;
      return Shown::Nothing;
    }
  }
  const std::uint64_t errors = XErrorGuard::error_count();
  const std::optional<PixelSize> window = partial_.available() ? partial_.window_size() : std::nullopt;
  // The library sizes the back buffer to the window when it first draws
  // after a swap, which this frame is about to do.
  if (swapped_last_) back_buffer_ = window;
  another_frame_ = false;
  const PresentPlan plan = plan_present(
      PresentState{.first_frame = first_,
                   .can_copy_parts = partial_.available(),
                   .must_show_whole = must_show_whole,
                   .frame = frame,
                   .window = window,
                   .back_buffer = back_buffer_,
                   .back_buffer_holds_screen = back_buffer_whole_,
                   .request_failed = errors != errors_seen_},
      std::move(changed));
  errors_seen_ = errors;
  const DamageRect whole{0, 0, w, h};
  Shown shown;
  if (plan.kind == PresentKind::Swap) {
    draw(data, whole, h);
    if (show_window_) {
      // The frame is drawn: the window goes on screen for as long as the
      // swap takes, not for the whole first frame.
      glFlush();
      std::exchange(show_window_, nullptr)();
    }
    SDL_GL_SwapWindow(window_);
    // A frame drawn into a buffer of the old size shows shifted or cut off:
    // the next one, drawn into a buffer sized anew, must reach the screen.
    if (partial_.available() && back_buffer_ != frame) another_frame_ = true;
    swapped_last_ = true;
    back_buffer_whole_ = false;
    ++counts_.whole;
    shown = Shown::Whole;
  } else {
    for (const DamageRect& r : plan.rects) draw(data, r, h);
    partial_.present(plan.rects, h);
    swapped_last_ = false;
    back_buffer_whole_ = true;
    ++counts_.partial;
    shown = plan.rects.size() == 1 && plan.rects.front() == whole ? Shown::Whole : Shown::Parts;
  }
  first_ = false;
  lost_ = another_frame_;
  std::swap(shown_, next_);
  return shown;
}

}  // namespace tl
