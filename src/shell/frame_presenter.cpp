/*
 * Chooses for each ImGui frame between presenting nothing, some rectangles or the whole drawable.
 * show() compares the frame's signature with that of the last one presented, runs draw() once per
 * rectangle, and then makes the new signature the reference. Partial drawing builds on what the
 * back buffer already holds, so back_buffer_whole_ carries that knowledge from one call to the
 * next.
 */
#include "shell/frame_presenter.h"

#include <SDL.h>

#include <GL/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "backends/imgui_impl_opengl3.h"
#include "imgui.h"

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
  glViewport(0, 0, w, h);
  next_.take(data, w, h);
  const DamageRect whole{0, 0, w, h};
  std::vector<DamageRect> rects;
  // When this comparison is not made, rects stays empty, which the partial path below takes as a
  // call for the whole drawable.
  if (!first_ && !lost_ && shown_.valid() && next_.same_size(shown_)) {
    rects = next_.changed_since(shown_);
    if (rects.empty()) {
      ++counts_.skipped;
      return Shown::Nothing;
    }
  }
  Shown shown;
  if (first_ || !partial_.available()) {
    draw(data, whole, h);
    SDL_GL_SwapWindow(window_);
    back_buffer_whole_ = false;
    ++counts_.whole;
    shown = Shown::Whole;
  } else {
    // After a swap, or at a new size, the back buffer holds nothing usable.
    if (!back_buffer_whole_ || rects.empty()) rects = {whole};
    for (const DamageRect& r : rects) draw(data, r, h);
    partial_.present(rects, h);
    back_buffer_whole_ = true;
    ++counts_.partial;
    shown = rects.size() == 1 && rects.front() == whole ? Shown::Whole : Shown::Parts;
  }
  first_ = false;
  lost_ = false;
  std::swap(shown_, next_);
  return shown;
}

}  // namespace tl
