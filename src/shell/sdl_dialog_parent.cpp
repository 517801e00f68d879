#include "shell/sdl_dialog_parent.h"

#include <SDL_syswm.h>

namespace tl {
namespace {

// A compositor that is slower than this to hand out a handle is not waited
// for: the dialog opens without a parent rather than late.
constexpr std::chrono::milliseconds kExportTimeout{250};

}  // namespace

DialogParent dialog_parent_of(SDL_Window* window) {
  DialogParent parent;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info)) return parent;
  switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11:
      parent.system = DialogParent::System::X11;
      parent.x11_window = static_cast<unsigned long>(info.info.x11.window);
      break;
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND:
      parent.system = DialogParent::System::Wayland;
      break;
#endif
    default:
      break;
  }
  return parent;
}

DialogParent SdlDialogParent::get() {
  DialogParent parent = dialog_parent_of(window_);
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (parent.system == DialogParent::System::Wayland) {
    if (!export_) {
      SDL_SysWMinfo info;
      SDL_VERSION(&info.version);
      if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_WAYLAND)
        export_ = std::make_unique<WaylandToplevelExport>(info.info.wl.display, info.info.wl.surface,
                                                          kExportTimeout);
    }
    if (export_) parent.wayland_handle = export_->handle();
  }
#endif
  return parent;
}

}  // namespace tl
