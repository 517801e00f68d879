#include "shell/x_error_handlers.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <utility>

#include "log/log_line.h"

namespace tl {
namespace {

// What the handlers reach. Set while an XErrorGuard lives.
Display* window_display = nullptr;
std::function<void()>* keep_text = nullptr;
XErrorHandler previous_error_handler = nullptr;
XIOErrorHandler previous_io_handler = nullptr;
std::atomic<std::uint64_t> errors{0};
// A burst of identical failures (one per frame while a resize settles) would
// fill the log; the first few say enough.
constexpr std::uint64_t kLoggedErrors = 20;

int handle_error(Display* display, XErrorEvent* event) {
  // GTK's own connection: its handler knows which of its requests may fail.
  if (display != window_display && previous_error_handler) return previous_error_handler(display, event);
  const std::uint64_t n = ++errors;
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

XErrorGuard::XErrorGuard(void* display) {
  window_display = static_cast<Display*>(display);
  keep_text = new std::function<void()>();
  reinstall();
}

void XErrorGuard::on_connection_lost(std::function<void()> keep) { *keep_text = std::move(keep); }

XErrorGuard::~XErrorGuard() {
  XSetErrorHandler(previous_error_handler);
  XSetIOErrorHandler(previous_io_handler);
  previous_error_handler = nullptr;
  previous_io_handler = nullptr;
  window_display = nullptr;
  delete keep_text;
  keep_text = nullptr;
}

void XErrorGuard::reinstall() {
  if (!window_display) return;
  // XSetErrorHandler hands back the handler it replaces, and installing a
  // null one installs Xlib's default (which exits) and hands that back next:
  // the default is never forwarded to, and neither is our own handler.
  XErrorHandler current = XSetErrorHandler(nullptr);
  XErrorHandler xlib_default = XSetErrorHandler(handle_error);
  if (current != handle_error) previous_error_handler = current == xlib_default ? nullptr : current;
  XIOErrorHandler current_io = XSetIOErrorHandler(handle_lost_connection);
  if (current_io != handle_lost_connection && !previous_io_handler) previous_io_handler = current_io;
}

std::uint64_t XErrorGuard::error_count() { return errors.load(); }

}  // namespace tl
