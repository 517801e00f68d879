/*
 * Asks the compositor for a handle to one of the editor's surfaces, in two waits that share a
 * single deadline: first for the list of globals, from which an exporter is bound, then for the
 * handle of the exported surface. The listeners write into Connection, whose flags tell
 * dispatch_until when to stop. Any failure on the way leaves the handle empty, and whatever was
 * created by then is released with the object, which has to live as long as the handle is in use.
 */
#include "shell/wayland_toplevel_export.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>

#include "log/log_line.h"
#include "xdg-foreign-unstable-v1-client-protocol.h"
#include "xdg-foreign-unstable-v2-client-protocol.h"

namespace tl {

bool is_usable_export_handle(std::string_view handle) {
  if (handle.empty() || handle.size() > 255) return false;
  // Bytes from 0x80 up fail on either kind of char: they are negative where it is signed and above
  // '~' where it is not.
  for (const char c : handle)
    if (c <= ' ' || c > '~') return false;
  return true;
}

// The listeners hold its address, so it stays at one place on the heap. Each pointer is null until
// its step succeeds, which lets the destructor clean up after a constructor that returned early.
struct WaylandToplevelExport::Connection {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* wrapper = nullptr;  // the display, its requests' replies on `queue`
  wl_registry* registry = nullptr;
  // GTK 3 imports through the first version of the protocol, so that one is
  // preferred; the second is the fallback for a compositor without it.
  zxdg_exporter_v1* exporter_v1 = nullptr;
  zxdg_exporter_v2* exporter_v2 = nullptr;
  zxdg_exported_v1* exported_v1 = nullptr;
  zxdg_exported_v2* exported_v2 = nullptr;
  bool listed = false;
  bool answered = false;
  std::string handle;

  // The exported object goes before its exporter, and the queue last, since the proxies are
  // attached to it. The flush sends the destroy requests out now instead of at somebody's next
  // flush. The display belongs to the caller and is not disconnected.
  ~Connection() {
    if (exported_v1) zxdg_exported_v1_destroy(exported_v1);
    if (exported_v2) zxdg_exported_v2_destroy(exported_v2);
    if (exporter_v1) zxdg_exporter_v1_destroy(exporter_v1);
    if (exporter_v2) zxdg_exporter_v2_destroy(exporter_v2);
    if (registry) wl_registry_destroy(registry);
    if (wrapper) wl_proxy_wrapper_destroy(wrapper);
    if (display) wl_display_flush(display);
    if (queue) wl_event_queue_destroy(queue);
  }

  // Dispatches this queue's events until `done` or the deadline, without
  // ever blocking for good on a compositor that does not answer.
  bool dispatch_until(const bool& done, std::chrono::steady_clock::time_point deadline) {
    // `done` refers to a field of this Connection that a listener sets during dispatch, so its
    // value can change within a pass.
    while (!done) {
      // Events already on this queue must be dispatched before a read can be announced; they may
      // set `done`, so it is checked again before polling.
      while (wl_display_prepare_read_queue(display, queue) != 0)
        if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
      if (done) {
        wl_display_cancel_read(display);
        break;
      }
      if (wl_display_flush(display) < 0 && errno != EAGAIN) {
        wl_display_cancel_read(display);
        return false;
      }
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd fd{wl_display_get_fd(display), POLLIN, 0};
      const int ready = left.count() > 0 ? ::poll(&fd, 1, static_cast<int>(left.count())) : 0;
      if (ready <= 0) {
        // Gives up the announced read, since another thread reading the same display would
        // otherwise wait for this one.
        wl_display_cancel_read(display);
        if (ready < 0 && errno == EINTR) continue;
        return false;
      }
      if (wl_display_read_events(display) < 0) return false;
      if (wl_display_dispatch_queue_pending(display, queue) < 0) return false;
    }
    return true;
  }
};

namespace {

using Connection = WaylandToplevelExport::Connection;

void on_global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  auto* c = static_cast<Connection*>(data);
  const std::string_view kind(interface ? interface : "");
  // Only the first global of each kind is bound. Both exporters may end up bound; the constructor
  // then uses just one.
  if (kind == zxdg_exporter_v1_interface.name && !c->exporter_v1) {
    c->exporter_v1 =
        static_cast<zxdg_exporter_v1*>(wl_registry_bind(registry, name, &zxdg_exporter_v1_interface, 1));
  } else if (kind == zxdg_exporter_v2_interface.name && !c->exporter_v2) {
    c->exporter_v2 =
        static_cast<zxdg_exporter_v2*>(wl_registry_bind(registry, name, &zxdg_exporter_v2_interface, 1));
  }
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{on_global, on_global_remove};

void on_listed(void* data, wl_callback* callback, uint32_t) {
  static_cast<Connection*>(data)->listed = true;
  // The callback fires once and is destroyed here, so the constructor must destroy it only if this
  // never ran.
  wl_callback_destroy(callback);
}
const wl_callback_listener kListedListener{on_listed};

void take_handle(Connection* c, const char* handle) {
  // Set for an unusable handle too: the wait ends at once with an empty handle instead of running
  // into the deadline.
  c->answered = true;
  if (handle && is_usable_export_handle(handle)) {
    c->handle = handle;
  } else {
    log_line("o compositor mandou um identificador de janela que não serve; os diálogos abrem sem janela-mãe");
  }
}
void on_handle_v1(void* data, zxdg_exported_v1*, const char* handle) {
  take_handle(static_cast<Connection*>(data), handle);
}
void on_handle_v2(void* data, zxdg_exported_v2*, const char* handle) {
  take_handle(static_cast<Connection*>(data), handle);
}
const zxdg_exported_v1_listener kExportedV1Listener{on_handle_v1};
const zxdg_exported_v2_listener kExportedV2Listener{on_handle_v2};

}  // namespace

WaylandToplevelExport::WaylandToplevelExport(wl_display* display, wl_surface* surface,
                                             std::chrono::milliseconds timeout)
    : connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  if (!display || !surface) return;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  c.display = display;
  c.queue = wl_display_create_queue(display);
  c.wrapper = c.queue ? static_cast<wl_display*>(wl_proxy_create_wrapper(display)) : nullptr;
  if (!c.wrapper) return;
  // Objects created through the wrapper start out on c.queue. Moving the registry there after
  // creating it on the display itself would leave a gap in which another thread could dispatch its
  // events from the default queue, before a listener is attached.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(c.wrapper), c.queue);
  c.registry = wl_display_get_registry(c.wrapper);
  wl_callback* listed = c.registry ? wl_display_sync(c.wrapper) : nullptr;
  if (!listed) return;
  wl_registry_add_listener(c.registry, &kRegistryListener, &c);
  wl_callback_add_listener(listed, &kListedListener, &c);
  if (!c.dispatch_until(c.listed, deadline)) {
    if (!c.listed) wl_callback_destroy(listed);
    log_line("o compositor não respondeu a tempo; os diálogos abrem sem janela-mãe");
    return;
  }
  // Objects made from the bound exporters inherit its queue.
  if (c.exporter_v1) {
    c.exported_v1 = zxdg_exporter_v1_export(c.exporter_v1, surface);
    if (c.exported_v1) zxdg_exported_v1_add_listener(c.exported_v1, &kExportedV1Listener, &c);
  } else if (c.exporter_v2) {
    c.exported_v2 = zxdg_exporter_v2_export_toplevel(c.exporter_v2, surface);
    if (c.exported_v2) zxdg_exported_v2_add_listener(c.exported_v2, &kExportedV2Listener, &c);
  } else {
    return;  // a compositor that exports nothing: dialogs without a parent
  }
  // The deadline is the one set at the start: if the listing took 300 of 500 ms, 200 remain for
  // the handle.
  if (!c.dispatch_until(c.answered, deadline))
    log_line("o compositor não deu um identificador da janela a tempo; os diálogos abrem sem janela-mãe");
}

// Defined here because unique_ptr can delete a Connection only where the type is complete.
WaylandToplevelExport::~WaylandToplevelExport() = default;

const std::string& WaylandToplevelExport::handle() const { return connection_->handle; }

}  // namespace tl
