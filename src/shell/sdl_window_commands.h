#pragma once
// The editor's requests to its window, carried out through SDL. The window's
// place is sampled once a frame: SDL knows the size and position of the
// moment, and the place to keep is the last one seen while the window was
// neither maximised nor full screen (what it goes back to when restored).
#include <optional>

#include "contracts/window_commands.h"

struct SDL_Window;

namespace tl {

class SdlWindowCommands final : public WindowCommands {
 public:
  explicit SdlWindowCommands(SDL_Window* window);
  void close() override { close_ = true; }
  void cancel_close() override { cancelled_ = true; }
  void set_title(const std::string& title) override;
  void set_fullscreen(bool on) override;
  bool fullscreen() const override;
  std::optional<WindowPlace> place() const override { return place_; }
  void set_place(const WindowPlace& place) override;
  std::vector<ScreenRect> screens() const override;

  // Called by the event loop around each frame.
  void begin_frame();
  // True when the window should close after this frame.
  bool should_close(bool close_requested) const { return close_ || (close_requested && !cancelled_); }

 private:
  void sample_place();

  SDL_Window* window_;
  bool positions_known_;  // Wayland keeps the window's position from clients
  std::optional<WindowPlace> place_;
  bool close_ = false;
  bool cancelled_ = false;
};

}  // namespace tl
