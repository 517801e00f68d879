#pragma once
// What the editor may ask of its own window.
#include <optional>
#include <string>
#include <vector>

#include "contracts/window_place.h"

namespace tl {

class WindowCommands {
 public:
  virtual ~WindowCommands() = default;
  virtual void close() = 0;
  virtual void cancel_close() = 0;
  virtual void set_title(const std::string& title) = 0;

  virtual void set_fullscreen(bool on) = 0;
  virtual bool fullscreen() const = 0;
  // Where the window is (see WindowPlace); nothing while that is unknown.
  virtual std::optional<WindowPlace> place() const = 0;
  // Moves and sizes the window, then maximises it when the place says so.
  // The caller fits the place to the screens first.
  virtual void set_place(const WindowPlace& place) = 0;
  // The usable area of every screen connected now, the primary one first.
  virtual std::vector<ScreenRect> screens() const = 0;
};

}  // namespace tl
