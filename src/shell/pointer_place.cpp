#include "shell/pointer_place.h"

#include <SDL_syswm.h>

namespace tl {

// On X11 asked of the server: SDL's own global position follows the
// devices' raw motion and can lag behind the pointer.
std::pair<int, int> pointer_in(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    ::Window root = 0, child = 0;
    int root_x = 0, root_y = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &root_x, &root_y, &x, &y, &mask))
      return {x, y};
  }
#endif
  int gx = 0, gy = 0, wx = 0, wy = 0;
  SDL_GetGlobalMouseState(&gx, &gy);
  SDL_GetWindowPosition(window, &wx, &wy);
  return {gx - wx, gy - wy};
}


}  // namespace tl
