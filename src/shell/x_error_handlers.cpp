#include "shell/x_error_handlers.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "log/log_line.h"

namespace tl {
namespace {

// What the handlers reach, set up while an XErrorGuard lives. The
// connections are written before the threads that use them start, and only
// read afterwards.
std::array<Display*, 4> own_displays{};
std::function<void()>* keep_text = nullptr;
XErrorHandler xlib_default_handler = nullptr;
std::atomic<XErrorHandler> previous_error_handler{nullptr};
XIOErrorHandler previous_io_handler = nullptr;
std::atomic<std::uint64_t> window_errors{0};
std::atomic<std::uint64_t> logged{0};
// A burst of identical failures (one per frame while a resize settles) would
// fill the log; the first few say enough.
constexpr std::uint64_t kLoggedErrors = 20;

bool is_own(Display* display) {
  for (Display* d : own_displays)
    if (d && d == display) return true;
  return false;
}

int handle_error(Display* display, XErrorEvent* event) {
  if (!is_own(display)) {
    // GTK's own connection: its handler knows which of its requests may fail.
    if (XErrorHandler previous = previous_error_handler.load()) return previous(display, event);
  }
  if (display == own_displays[0]) ++window_errors;
  const std::uint64_t n = ++logged;
  if (n > kLoggedErrors) return 0;
  char text[160] = {};
  XGetErrorText(display, event->error_code, text, sizeof text);
  char line[320];
  std::snprintf(line, sizeof line, "erro do X ignorado: %s (pedido %u.%u, recurso 0x%lx, série %lu)%s", text,
                static_cast<unsigned>(event->request_code), static_cast<unsigned>(event->minor_code),
                static_cast<unsigned long>(event->resourceid), static_cast<unsigned long>(event->serial),
                n == kLoggedErrors ? "; os próximos não são registrados" : "");
  log_line(line);
  return 0;
}

// Xlib ends the process when this returns, and the connection is unusable
// anyway. Any connection counts, GTK's too: they all go to the same server.
int handle_lost_connection(Display* display) {
  log_line("a conexão com o servidor X foi perdida; o texto não salvo vai para a cópia de recuperação");
  if (keep_text && *keep_text) {
    try {
      (*keep_text)();
    } catch (...) {
      log_line("não foi possível guardar a cópia de recuperação");
    }
  }
  (void)display;
  ::_exit(1);
}

}  // namespace

XErrorGuard::XErrorGuard(void* window_display) {
  own_displays = {};
  own_displays[0] = static_cast<Display*>(window_display);
  keep_text = new std::function<void()>();
  // Installing a null handler installs Xlib's default and hands back the one
  // before; the next call hands back the default itself. Done once, before
  // other threads talk to the server: the default must never be forwarded to.
  XErrorHandler current = XSetErrorHandler(nullptr);
  xlib_default_handler = XSetErrorHandler(current);
  previous_io_handler = XSetIOErrorHandler(handle_lost_connection);
  reinstall();
}

XErrorGuard::~XErrorGuard() {
  XErrorHandler previous = previous_error_handler.exchange(nullptr);
  XSetErrorHandler(previous);
  XSetIOErrorHandler(previous_io_handler);
  previous_io_handler = nullptr;
  own_displays = {};
  delete keep_text;
  keep_text = nullptr;
}

void XErrorGuard::add_own_connection(void* display) {
  for (Display*& d : own_displays) {
    if (!d) {
      d = static_cast<Display*>(display);
      return;
    }
  }
}

void XErrorGuard::on_connection_lost(std::function<void()> keep) {
  if (keep_text) *keep_text = std::move(keep);
}

void XErrorGuard::reinstall() {
  if (!own_displays[0]) return;
  const XErrorHandler current = XSetErrorHandler(handle_error);
  if (current != handle_error) previous_error_handler = current == xlib_default_handler ? nullptr : current;
  // Whatever replaced ours would end the process without the text.
  XSetIOErrorHandler(handle_lost_connection);
}

std::uint64_t XErrorGuard::error_count() { return window_errors.load(); }

}  // namespace tl
