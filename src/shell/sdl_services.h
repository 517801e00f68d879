#pragma once
// Window commands and the clipboard, through SDL.
#include <SDL.h>

#include "contracts/services.h"

namespace tl {

class SdlWindowCommands final : public WindowCommands {
 public:
  explicit SdlWindowCommands(SDL_Window* window) : window_(window) {}
  void close() override { close_ = true; }
  void cancel_close() override { cancelled_ = true; }
  void set_title(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

  // Called by the event loop around each frame.
  void begin_frame() { cancelled_ = false; }
  // True when the window should close after this frame.
  bool should_close(bool close_requested) const { return close_ || (close_requested && !cancelled_); }

 private:
  SDL_Window* window_;
  bool close_ = false;
  bool cancelled_ = false;
};

class SdlClipboard final : public Clipboard {
 public:
  std::string text() override { return take(SDL_GetClipboardText()); }
  void set_text(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }
  std::string primary() override { return take(SDL_GetPrimarySelectionText()); }
  void set_primary(const std::string& text) override { SDL_SetPrimarySelectionText(text.c_str()); }

 private:
  static std::string take(char* s) {
    std::string out = s ? s : "";
    SDL_free(s);
    return out;
  }
};

}  // namespace tl
