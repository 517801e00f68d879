#include "shell/partial_present.h"

#include <SDL.h>

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace tl {
namespace {

// A name in a space-separated extension list.
bool lists(const char* extensions, const char* name) {
  if (!extensions) return false;
  const std::size_t n = std::strlen(name);
  for (const char* p = extensions; (p = std::strstr(p, name)) != nullptr; p += n) {
    const bool starts = p == extensions || p[-1] == ' ';
    const bool ends = p[n] == '\0' || p[n] == ' ';
    if (starts && ends) return true;
  }
  return false;
}

}  // namespace

PartialPresenter::PartialPresenter(SDL_Window* window) {
  (void)window;
  // For measuring: whole frames, as before.
  if (const char* v = std::getenv("TINTALEAF_WHOLE_FRAMES"); v && v[0] == '1') return;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  // The GLX entry points come through SDL, which has loaded the GL library.
  using GetDisplay = Display* (*)();
  using GetDrawable = GLXDrawable (*)();
  using QueryExtensions = const char* (*)(Display*, int);
  auto get_display = reinterpret_cast<GetDisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
  auto get_drawable = reinterpret_cast<GetDrawable>(SDL_GL_GetProcAddress("glXGetCurrentDrawable"));
  auto query = reinterpret_cast<QueryExtensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
  if (!get_display || !get_drawable || !query) return;
  Display* display = get_display();
  const GLXDrawable drawable = get_drawable();
  if (!display || !drawable) return;
  // The entry point exists in every Mesa library; only the list says the
  // server side can do it.
  if (!lists(query(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer")) return;
  copy_ = reinterpret_cast<CopySubBuffer>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
  // Mesa's software renderers copy through the connection they are given;
  // another driver may wait on one of its own, which a grab would stall.
  using GetString = const unsigned char* (*)(unsigned int);
  if (auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
    if (const auto* renderer = reinterpret_cast<const char*>(get_string(GL_RENDERER)))
      copies_at_once_ = std::strncmp(renderer, "llvmpipe", 8) == 0 || std::strncmp(renderer, "softpipe", 8) == 0;
  display_ = display;
  drawable_ = drawable;
}

std::optional<PixelSize> PartialPresenter::window_size() const {
  if (!display_) return std::nullopt;
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(static_cast<Display*>(display_), drawable_, &root, &x, &y, &width, &height, &border, &depth))
    return std::nullopt;
  return PixelSize{static_cast<int>(width), static_cast<int>(height)};
}

void PartialPresenter::present(const std::vector<DamageRect>& rects, int height) const {
  if (!copy_) return;
  Display* display = static_cast<Display*>(display_);
  const bool grab = copies_at_once_ && rects.size() > 1;
  if (grab) XGrabServer(display);
  // GL counts rows from the bottom.
  for (const DamageRect& r : rects)
    copy_(display_, drawable_, r.x0, height - r.y1, r.x1 - r.x0, r.y1 - r.y0);
  if (grab) {
    XUngrabServer(display);
    XFlush(display);
  }
}

}  // namespace tl
