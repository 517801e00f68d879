/*
 * Opens a short-lived connection, asks for the registry and then for a sync, and lets the
 * listeners fill a Look on the caller's stack while round_trip pumps events until the sync is
 * answered or time runs out. The result is read from Look only after everything on the connection
 * has been destroyed.
 */
#include "shell/wayland_seat_probe.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tl {
namespace {

struct Look {
  bool seat = false;
  bool done = false;
};

void on_global(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
  if (interface && std::strcmp(interface, "wl_seat") == 0) static_cast<Look*>(data)->seat = true;
}
void on_global_remove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{on_global, on_global_remove};

void on_done(void* data, wl_callback*, uint32_t) { static_cast<Look*>(data)->done = true; }
const wl_callback_listener kSyncListener{on_done};

// wl_display_roundtrip without the risk of blocking for good on a
// compositor that never answers.
bool round_trip(wl_display* display, Look& look, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!look.done) {
    // prepare_read refuses while events are still queued, so those are dispatched first. That
    // dispatch may already run on_done, hence the check of look.done right after: polling then
    // would wait for an answer that has come.
    while (wl_display_prepare_read(display) != 0)
      if (wl_display_dispatch_pending(display) < 0) return false;
    if (look.done) {
      wl_display_cancel_read(display);
      break;
    }
    // EAGAIN only means the socket is full for the moment, not that the connection broke.
    if (wl_display_flush(display) < 0 && errno != EAGAIN) {
      wl_display_cancel_read(display);
      return false;
    }
    // Worked out anew on each pass, so partial answers and interrupted polls do not stretch the
    // limit: with 480 of 500 ms spent, poll waits at most 20.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd fd{wl_display_get_fd(display), POLLIN, 0};
    const int ready = left.count() > 0 ? ::poll(&fd, 1, static_cast<int>(left.count())) : 0;
    if (ready <= 0) {
      // A successful prepare_read must be followed by a read or a cancel, also on the way to a
      // retry.
      wl_display_cancel_read(display);
      if (ready < 0 && errno == EINTR) continue;
      return false;
    }
    if (wl_display_read_events(display) < 0) return false;
    if (wl_display_dispatch_pending(display) < 0) return false;
  }
  return true;
}

}  // namespace

WaylandSeat probe_wayland_seat(std::chrono::milliseconds timeout) {
  // A compositor that handed us a connection of our own (WAYLAND_SOCKET)
  // expects it to be used once, by SDL: connecting here would take it away.
  if (const char* socket = std::getenv("WAYLAND_SOCKET"); socket && *socket) return WaylandSeat::Present;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return WaylandSeat::NoCompositor;
  Look look;
  wl_registry* registry = wl_display_get_registry(display);
  // The compositor handles requests in order, so the sync's answer comes after the list of
  // globals; done therefore means that the list is complete.
  wl_callback* sync = registry ? wl_display_sync(display) : nullptr;
  bool answered = false;
  if (registry && sync) {
    wl_registry_add_listener(registry, &kRegistryListener, &look);
    wl_callback_add_listener(sync, &kSyncListener, &look);
    answered = round_trip(display, look, timeout);
  }
  if (sync) wl_callback_destroy(sync);
  if (registry) wl_registry_destroy(registry);
  wl_display_disconnect(display);
  if (!answered) return WaylandSeat::NoAnswer;
  return look.seat ? WaylandSeat::Present : WaylandSeat::Absent;
}

}  // namespace tl
