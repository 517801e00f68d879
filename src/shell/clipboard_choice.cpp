#include "shell/clipboard_choice.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "files/read_regular_file.h"
#include "platform/x11_clipboard.h"
#include "shell/sdl_input.h"
#include "shell/sdl_services.h"

// Last: it brings Xlib's macros (None, Status), which our headers' names would meet.
#include <SDL_syswm.h>

namespace tl {
namespace {

// SDL's own connection: only read here, on the thread that uses it.
Display* sdl_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  return info.info.x11.display;
}

// SDL on X11 writes the whole text in one request, twice (into its own
// window's property, then into the requestor's): half the server's largest
// request leaves room for the request's own header.
std::size_t sdl_x11_copy_limit(Display* display) {
  constexpr std::size_t kWithoutServer = 64 * 1024;  // the least any server takes, with room to spare
  if (!display) return kWithoutServer;
  long units = XExtendedMaxRequestSize(display);
  if (units <= 0) units = XMaxRequestSize(display);
  return static_cast<std::size_t>(units) * 4 / 2;
}

}  // namespace

std::unique_ptr<Clipboard> make_clipboard(SDL_Window* window, const std::function<void(void*)>& own_connection) {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string_view(driver) != "x11") return std::make_unique<SdlClipboard>();
  Display* display = sdl_display(window);
  const std::string name = display ? DisplayString(display) : "";
  if (auto ours = X11Clipboard::open({.paste_bytes = max_document_bytes}, push_wake_event, name)) {
    if (own_connection) own_connection(ours->connection());
    return ours;
  }
  return std::make_unique<SdlClipboard>(sdl_x11_copy_limit(display));
}

}  // namespace tl
