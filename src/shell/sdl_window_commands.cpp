/*
 * Passes window requests to SDL and keeps the place to restore in place_. The constructor,
 * set_place and each begin_frame sample the window, and a sample replaces only what the window's
 * present state can tell.
 */
#include "shell/sdl_window_commands.h"

#include <SDL.h>

#include <cstring>

namespace tl {

SdlWindowCommands::SdlWindowCommands(SDL_Window* window) : window_(window) {
  const char* driver = SDL_GetCurrentVideoDriver();
  positions_known_ = !(driver && std::strcmp(driver, "wayland") == 0);
  sample_place();
}

void SdlWindowCommands::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void SdlWindowCommands::set_fullscreen(bool on) {
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool SdlWindowCommands::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }

void SdlWindowCommands::set_place(const WindowPlace& place) {
  // SDL keeps the size within the window's minimum.
  SDL_SetWindowSize(window_, place.width, place.height);
  // Size and position are set before maximising, so that the window has them to go back to.
  if (place.position && positions_known_) SDL_SetWindowPosition(window_, place.position->x, place.position->y);
  if (place.maximized) SDL_MaximizeWindow(window_);
  // Stored before sampling: if the window already reports itself maximised, sample_place keeps
  // this size and position and updates only the flag.
  place_ = place;
  if (!positions_known_) place_->position.reset();
  sample_place();
}

std::vector<ScreenRect> SdlWindowCommands::screens() const {
  std::vector<ScreenRect> out;
  const int n = SDL_GetNumVideoDisplays();
  for (int i = 0; i < n; ++i) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0) out.push_back(ScreenRect{r.x, r.y, r.w, r.h});
  }
  return out;
}

void SdlWindowCommands::begin_frame() {
  // A cancelled close holds for one frame; close_ is not reset, so close() stands.
  cancelled_ = false;
  sample_place();
}

void SdlWindowCommands::sample_place() {
  const Uint32 flags = SDL_GetWindowFlags(window_);
  // Minimised or full screen, the window says nothing about where it goes back to.
  if (flags & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN)) return;
  WindowPlace place = place_.value_or(WindowPlace{});
  place.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
  // A maximised window keeps its earlier size and position, except in the first sample, when there
  // is none to keep.
  if (!place.maximized || !place_) {
    SDL_GetWindowSize(window_, &place.width, &place.height);
    if (positions_known_) {
      ScreenPoint at;
      SDL_GetWindowPosition(window_, &at.x, &at.y);
      place.position = at;
    }
  }
  place_ = place;
}

}  // namespace tl
