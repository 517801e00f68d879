#pragma once
// The window a file dialog belongs to, as the window system names it. The
// dialog is shown as that window's own (transient for it), so a window
// manager keeps it above the editor and a click on the editor cannot bury it.
#include <string>

namespace tl {

struct DialogParent {
  // The window system the editor's window lives on. The dialogs are started
  // on the same one, or they could not name the editor's window.
  enum class System { Unknown, X11, Wayland };
  System system = System::Unknown;
  // The X11 window (an XID); 0 when not on X11.
  unsigned long x11_window = 0;
  // On Wayland, the handle the compositor gave for the editor's window when
  // it was exported (xdg-foreign); empty when it exports none.
  std::string wayland_handle;
};

}  // namespace tl
