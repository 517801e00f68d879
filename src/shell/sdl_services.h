#pragma once
// Window commands and the clipboard, through SDL.
#include <SDL.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "contracts/services.h"
#include "shell/sdl_window_commands.h"

namespace tl {

// SDL's own clipboard, where ours on X11 (platform/x11_clipboard.h) is not in
// use: on Wayland, or when no X connection of our own could be had. Reads are
// answered at once (SDL waits for them itself). SDL on X11 puts a whole text
// into one property, which the server rejects beyond its largest request, so
// a copy over `max_copy_bytes` (0: no limit) is refused with a notice.
class SdlClipboard final : public Clipboard {
 public:
  explicit SdlClipboard(std::size_t max_copy_bytes = 0) : max_copy_bytes_(max_copy_bytes) {}

  void set_text(std::string text) override {
    if (fits(text)) SDL_SetClipboardText(text.c_str());
    else notice_ = ClipboardNotice{ClipboardProblem::CopyTooLarge, max_copy_bytes_};
  }
  // A selection too large is simply not offered: nobody asked to copy it.
  void set_primary(std::string text) override {
    if (fits(text)) SDL_SetPrimarySelectionText(text.c_str());
  }
  Ticket request(ClipboardKind kind) override {
    text_ = take(kind == ClipboardKind::Clipboard ? SDL_GetClipboardText() : SDL_GetPrimarySelectionText());
    return ++ticket_;
  }
  std::optional<std::string> collect(Ticket ticket) override {
    if (ticket != ticket_) return std::string();
    return std::exchange(text_, std::string());
  }
  std::optional<ClipboardTransfer> receiving() override { return std::nullopt; }
  std::optional<ClipboardNotice> take_notice() override { return std::exchange(notice_, std::nullopt); }

 private:
  bool fits(const std::string& text) const { return max_copy_bytes_ == 0 || text.size() <= max_copy_bytes_; }
  static std::string take(char* s) {
    std::string out = s ? s : "";
    SDL_free(s);
    return out;
  }

  std::size_t max_copy_bytes_;
  Ticket ticket_ = 0;
  std::string text_;
  std::optional<ClipboardNotice> notice_;
};

}  // namespace tl
