#pragma once
// Where the pointer is over a window now (a drop brings no position of its
// own). Apart from the event translation: the X11 headers it needs define
// names (KeyPress) that the frame input uses.
#include <SDL.h>

#include <utility>

namespace tl {

// Where the pointer is over `window`, in its coordinates.
std::pair<int, int> pointer_in(SDL_Window* window);

}  // namespace tl
