#pragma once
// The window's place on the desktop: put back at start where the last run
// left it (fitted to today's screens), kept with every save of the settings,
// and full screen on request.
namespace tl {

class KeyValueStorage;
class WindowCommands;

void restore_window_place(const KeyValueStorage* storage, WindowCommands* window);
void keep_window_place(KeyValueStorage& storage, const WindowCommands* window);
void toggle_fullscreen(WindowCommands* window);

}  // namespace tl
