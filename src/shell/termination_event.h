#pragma once
// The event that wakes the event loop when a termination signal arrived (see
// termination_watch.h). SDL_PushEvent may be called from any thread.
#include <SDL.h>

namespace tl {

// Tells our event apart from any other user event.
inline constexpr Sint32 kTerminationEventCode = 0x544c6578;

inline bool is_termination_event(const SDL_Event& e) {
  return e.type == SDL_USEREVENT && e.user.code == kTerminationEventCode;
}

// False when the event could not be queued (SDL not started, or already gone).
inline bool push_termination_event() {
  SDL_Event e{};
  e.type = SDL_USEREVENT;
  e.user.code = kTerminationEventCode;
  return SDL_PushEvent(&e) == 1;
}

}  // namespace tl
