#pragma once
// Presents only the parts of a frame that changed. Where the X server's GL
// offers GLX_MESA_copy_sub_buffer (Mesa, also its software renderer), the
// back buffer is copied to the window rectangle by rectangle instead of
// swapped: it then still holds the whole frame, so the next frame needs to
// draw only its own changes onto it. Without the extension (Wayland, other
// drivers) every frame is drawn and swapped whole.
#include <vector>

#include <optional>

#include "shell/frame_damage.h"
#include "shell/present_plan.h"

struct SDL_Window;

namespace tl {

class PartialPresenter {
 public:
  // Looks for the extension on the window's current GL context.
  explicit PartialPresenter(SDL_Window* window);

  bool available() const { return copy_ != nullptr; }
  // Copies `rects` (top left origin) of the back buffer of a drawable
  // `height` pixels tall to the window.
  void present(const std::vector<DamageRect>& rects, int height) const;
  // The window's size as the X server has it now (one round trip), which is
  // what the GL library allocates the back buffer for at its next check.
  std::optional<PixelSize> window_size() const;

 private:
  using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
  CopySubBuffer copy_ = nullptr;
  // The copies of one frame go to the server as one: where the software
  // renderer puts each rectangle with a request of its own on our own
  // connection, waiting for each, a compositor (or anyone watching the
  // window's damage) would otherwise see the frame arrive in parts.
  bool copies_at_once_ = false;
  void* display_ = nullptr;
  unsigned long drawable_ = 0;
};

}  // namespace tl
