#pragma once
// A Wayland compositor made for a test with libwayland-server: a display on
// a socket of its own (in XDG_RUNTIME_DIR), served on its own thread, with
// whatever globals the test adds before it starts.
#include <wayland-server.h>

#include <atomic>
#include <functional>
#include <thread>

namespace tl::test {

class WaylandServerThread {
 public:
  // `add_globals` is called with the display before the thread starts.
  explicit WaylandServerThread(const std::function<void(wl_display*)>& add_globals)
      : display_(wl_display_create()) {
    socket_ = wl_display_add_socket_auto(display_);
    add_globals(display_);
    thread_ = std::thread([this] {
      wl_event_loop* loop = wl_display_get_event_loop(display_);
      while (!stop_) {
        wl_event_loop_dispatch(loop, 10);
        wl_display_flush_clients(display_);
      }
    });
  }
  ~WaylandServerThread() {
    stop_ = true;
    thread_.join();
    wl_display_destroy(display_);
  }
  WaylandServerThread(const WaylandServerThread&) = delete;
  WaylandServerThread& operator=(const WaylandServerThread&) = delete;

  // The socket's name for WAYLAND_DISPLAY; null when none could be made.
  const char* socket() const { return socket_; }

 private:
  wl_display* display_;
  const char* socket_ = nullptr;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace tl::test
