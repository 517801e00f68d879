/*
 * Translates one SDL event at a time into the frame's input. Key presses, text, buttons, motion
 * and wheel are appended to one list, so their order of arrival is kept, while close requests,
 * focus and dropped files go to fields of their own. The return value is separate from what was
 * appended: an event can add nothing and still ask for a frame.
 */
#include "shell/sdl_input.h"

#include "shell/pointer_place.h"

namespace tl {

Key key_from_sdl(SDL_Keycode code) {
  // The three range checks need Key to list its letters, digits and function keys in unbroken runs
  // in SDL's order: SDLK_c is SDLK_a + 2 and so becomes Key::A + 2. A new Key value put inside a
  // run would shift the keys after it.
  if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
  if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
  if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
  switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN: return Key::Enter;
    case SDLK_KP_ENTER: return Key::KeypadEnter;
    case SDLK_TAB: return Key::Tab;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_INSERT: return Key::Insert;
    case SDLK_APPLICATION:
    case SDLK_MENU: return Key::Menu;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_EQUALS: return Key::Equals;
    case SDLK_PLUS: return Key::Plus;
    case SDLK_MINUS: return Key::Minus;
    case SDLK_KP_PLUS: return Key::KeypadPlus;
    case SDLK_KP_MINUS: return Key::KeypadMinus;
    case SDLK_COMMA: return Key::Comma;
    default: return Key::Unknown;
  }
}

Modifiers modifiers_from_sdl(Uint16 mod) {
  // Each KMOD mask covers the left and the right key, so either one sets the flag.
  return Modifiers{.ctrl = (mod & KMOD_CTRL) != 0,
                   .shift = (mod & KMOD_SHIFT) != 0,
                   .alt = (mod & KMOD_ALT) != 0,
                   .super = (mod & KMOD_GUI) != 0};
}

bool translate_event(const SDL_Event& e, Uint32 window_id, FrameInput& input) {
  switch (e.type) {
    case SDL_QUIT:
      input.close_requested = true;
      return true;
    case SDL_WINDOWEVENT:
      // Window events for another window are left out and ask for no frame.
      if (e.window.windowID != window_id) return false;
      if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.close_requested = true;
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) input.focus_gained = true;
      return true;
    case SDL_KEYDOWN: {
      Key key = key_from_sdl(e.key.keysym.sym);
      // A key without a Key value adds no press, but the event still returns true and a frame is
      // drawn. Characters typed come separately, as SDL_TEXTINPUT.
      if (key != Key::Unknown)
        input.events.push_back(KeyPress{key, modifiers_from_sdl(e.key.keysym.mod), e.key.repeat != 0});
      return true;
    }
    case SDL_KEYUP:
      return true;  // modifier state changes can change what is drawn
    case SDL_TEXTINPUT:
      input.events.push_back(TextInput{e.text.text});
      return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      MouseButton button = e.button.button == SDL_BUTTON_MIDDLE  ? MouseButton::Middle
                           : e.button.button == SDL_BUTTON_RIGHT ? MouseButton::Right
                                                                 : MouseButton::Left;
      // The choice above falls back to Left, so the extra buttons must leave here or they would
      // count as left clicks.
      if (e.button.button != SDL_BUTTON_LEFT && e.button.button != SDL_BUTTON_MIDDLE &&
          e.button.button != SDL_BUTTON_RIGHT)
        return true;
      // SDL's button and wheel events carry no modifiers, unlike key events, so the state is asked
      // for at the time of translation.
      input.events.push_back(MouseButtonEvent{button, e.type == SDL_MOUSEBUTTONDOWN, static_cast<float>(e.button.x),
                                              static_cast<float>(e.button.y), e.button.clicks,
                                              modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()))});
      return true;
    }
    case SDL_MOUSEMOTION:
      input.events.push_back(MouseMove{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
      return true;
    case SDL_MOUSEWHEEL:
      input.events.push_back(
          MouseWheel{e.wheel.preciseX, e.wheel.preciseY, modifiers_from_sdl(static_cast<Uint16>(SDL_GetModState()))});
      return true;
    case SDL_DROPFILE:
      if (e.drop.file) {
        // SDL gives no position with a drop, and no pointer motion reaches
        // the window while another program drags over it: where the pointer
        // is now is where the file was let go.
        if (SDL_Window* window = SDL_GetWindowFromID(window_id)) {
          const auto [x, y] = pointer_in(window);
          input.events.push_back(MouseMove{static_cast<float>(x), static_cast<float>(y)});
        }
        input.dropped_files.emplace_back(e.drop.file);
        // SDL allocates the name for whoever receives the event, so it is freed here, after its
        // last use.
        SDL_free(e.drop.file);
      }
      return true;
    case SDL_USEREVENT:
      return true;  // a worker thread asks for a frame (push_wake_event)
    default:
      return false;
  }
}

void push_wake_event() {
  SDL_Event event{};
  // The code field stays 0 from the initialiser, which keeps is_termination_event from taking a
  // wake for a termination signal.
  event.type = SDL_USEREVENT;
  SDL_PushEvent(&event);
}

}  // namespace tl
