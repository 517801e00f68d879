#pragma once
// How a frame reaches the screen, decided from what is known about the
// drawable. Copying parts of the back buffer (partial presentation) is only
// sound while that buffer has the window's size: the GL library sizes the
// back buffer when it first draws after a swap and keeps it until the next
// swap, and copying a rectangle worked out for a larger window out of a
// smaller buffer is a request the X server rejects. So after any change of
// size frames are swapped whole, and parts are copied again only once the
// window, the frame and the back buffer have the same size.
#include <optional>
#include <vector>

#include "contracts/screen_units.h"
#include "shell/frame_damage.h"

namespace tl {

struct PresentState {
  bool first_frame = false;                // swapped whole: start-up is measured to that swap
  bool can_copy_parts = false;             // the driver offers partial presentation
  bool must_show_whole = false;            // the window's pixels were lost
  PixelSize frame;                         // the size this frame is drawn for
  std::optional<PixelSize> window;         // the window's size on the server, when known
  std::optional<PixelSize> back_buffer;    // the window's size when the library last sized the back buffer
  bool back_buffer_holds_screen = false;   // the back buffer still has what is on screen
  bool request_failed = false;             // a request of ours was rejected since the last frame
};

enum class PresentKind { Swap, CopyParts };

struct PresentPlan {
  PresentKind kind = PresentKind::Swap;
  std::vector<DamageRect> rects;  // for CopyParts: what to draw and copy, inside the frame
};

// `changed` are the rectangles that differ from the frame on screen (empty
// when that is unknown or everything changed).
PresentPlan plan_present(const PresentState& state, std::vector<DamageRect> changed);

// `rects` cut to a drawable of `size`, empty ones dropped.
std::vector<DamageRect> clip_rects(std::vector<DamageRect> rects, PixelSize size);

}  // namespace tl
