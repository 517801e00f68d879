#pragma once
// Puts a rendered ImGui frame on screen for what it changed: nothing when
// it draws exactly what is already shown (the frames that let ImGui settle
// after an input usually do), only the changed rectangles where the driver
// can present parts of a frame, and the whole frame otherwise.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "imgui.h"

#include "shell/frame_damage.h"
#include "shell/partial_present.h"

struct SDL_Window;

namespace tl {

class FramePresenter {
 public:
  explicit FramePresenter(SDL_Window* window);

  enum class Shown { Nothing, Parts, Whole };
  // Draws `data` as far as it differs from the frame on screen and presents
  // it. The first frame is always swapped whole (the start-up benchmark
  // waits for that swap).
  Shown show(ImDrawData& data);
  // Called once, right before the first frame is put on screen: the window
  // is shown then (it is created hidden), so that it maps with its first
  // frame ready instead of waiting for it, blank and deaf to input.
  void on_first_swap(std::function<void()> show_window) { show_window_ = std::move(show_window); }
  // The window's pixels were lost (uncovered, shown again, resized): the
  // next frame is presented whole, even when it draws what was shown.
  void invalidate() { lost_ = true; }
  // The frame just shown went into a back buffer of an older size: one more
  // frame must be drawn and shown, even if nothing changes.
  bool needs_another_frame() const { return another_frame_; }

  // Counts for the benchmark's log.
  struct Counts {
    std::uint64_t frames = 0, skipped = 0, partial = 0, whole = 0;
    std::uint64_t pixels = 0;  // drawn and presented
  };
  const Counts& counts() const { return counts_; }

 private:
  void draw(ImDrawData& data, const DamageRect& rect, int height);

  SDL_Window* window_;
  PartialPresenter partial_;
  FrameSignature shown_, next_;
  std::optional<PixelSize> back_buffer_;  // the back buffer's size, as far as known
  bool swapped_last_ = true;              // the last frame was swapped (or none was shown yet)
  bool another_frame_ = false;            // the frame shown may be wrong: show the next one too
  std::uint64_t errors_seen_ = 0;         // X errors counted when the last frame was shown
  bool back_buffer_whole_ = false;  // the back buffer holds the frame on screen
  bool first_ = true;
  std::function<void()> show_window_;
  bool lost_ = false;
  std::vector<ImVec4> saved_clips_;  // the commands' own clips during a clipped pass, kept to reuse
  Counts counts_;
};

}  // namespace tl
