#include "shell/sdl_dialog_parent.h"

#include <SDL_syswm.h>

namespace tl {

DialogParent dialog_parent_of(SDL_Window* window) {
  DialogParent parent;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return parent;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      parent.system = DialogParent::System::X11;
      parent.x11_window = static_cast<unsigned long>(info.info.x11.window);
      break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      parent.system = DialogParent::System::Wayland;
      break;
#endif
    default:
      break;
  }
  return parent;
}

}  // namespace tl
