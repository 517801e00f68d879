#pragma once
// Which clipboard the editor gets: on X11 our own (platform/x11_clipboard.h),
// which sends and receives texts of any size in pieces; elsewhere, or when no
// X connection of our own can be had, SDL's, with copies it cannot carry
// refused.
#include <SDL.h>

#include <functional>
#include <memory>

#include "contracts/clipboard.h"

namespace tl {

// `own_connection` learns the X connection our clipboard opened, if it did.
std::unique_ptr<Clipboard> make_clipboard(SDL_Window* window, const std::function<void(void*)>& own_connection = {});

}  // namespace tl
