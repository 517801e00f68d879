#pragma once
// The editor's window as the window system names it, for the file dialogs.
#include <SDL.h>

#include <memory>

#include "platform/dialog_parent.h"
#include "shell/wayland_toplevel_export.h"

namespace tl {

// The window's system and, on X11, its XID. Nothing is asked of a compositor.
DialogParent dialog_parent_of(SDL_Window* window);

// The window as the dialogs name it. On Wayland it is exported the first
// time a dialog asks (a round trip to the compositor that most runs never
// pay), and the export is kept for every later dialog.
class SdlDialogParent {
 public:
  explicit SdlDialogParent(SDL_Window* window) : window_(window) {}
  DialogParent get();

 private:
  SDL_Window* window_;
  std::unique_ptr<WaylandToplevelExport> export_;
};

}  // namespace tl
