#pragma once
// Window commands and the clipboard, through SDL.
#include <SDL.h>

#include "contracts/services.h"
#include "shell/sdl_window_commands.h"

namespace tl {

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
