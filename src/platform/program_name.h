#pragma once
#include <string>

namespace tl {

// Gives GLib the program's name. GTK takes it as the X11 class and the Wayland
// app id of every window it opens (the file dialogs, the module loaded on
// first use), so naming it after the editor's own application id lets a
// desktop show those windows under the editor's entry and icon rather than
// under the executable's file name.
void set_program_name(const std::string& app_id);

}  // namespace tl
