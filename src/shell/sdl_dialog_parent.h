#pragma once
// The editor's window as the window system names it, for the file dialogs.
#include <SDL.h>

#include "platform/dialog_parent.h"

namespace tl {

DialogParent dialog_parent_of(SDL_Window* window);

}  // namespace tl
