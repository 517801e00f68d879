#include "app/window_place.h"

#include "app/window_fit.h"
#include "contracts/key_value_storage.h"
#include "contracts/window_commands.h"
#include "settings/window_place_text.h"

namespace tl {

void restore_window_place(const KeyValueStorage* storage, WindowCommands* window) {
  if (!storage || !window) return;
  const auto text = storage->get_string(kWindowPlaceStorageKey);
  if (!text) return;
  const auto saved = read_window_place(*text);
  if (!saved) return;
  if (const auto fitted = fit_window_place(*saved, window->screens())) window->set_place(*fitted);
}

void keep_window_place(KeyValueStorage& storage, const WindowCommands* window) {
  if (!window) return;
  const auto place = window->place();
  // Only what could be put back next time: a window of no size is not worth keeping.
  if (!place || place->width <= 0 || place->height <= 0) return;
  storage.set_string(kWindowPlaceStorageKey, write_window_place(*place));
}

void toggle_fullscreen(WindowCommands* window) {
  if (window) window->set_fullscreen(!window->fullscreen());
}

}  // namespace tl
