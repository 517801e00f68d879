#pragma once
// Turns SDL events into the frame's input events.
#include <SDL.h>

#include "contracts/frame_input.h"

namespace tl {

Key key_from_sdl(SDL_Keycode code);
Modifiers modifiers_from_sdl(Uint16 mod);

// Appends what `event` means to `input`. Returns true when the event needs a
// frame to be drawn (everything but events the editor does not care about).
bool translate_event(const SDL_Event& event, Uint32 window_id, FrameInput& input);

// Wakes the event loop from any thread, so that it draws a frame (SDL's
// event queue is thread-safe): how a file watcher's news reaches an idle
// window that is waiting for events.
void push_wake_event();

}  // namespace tl
