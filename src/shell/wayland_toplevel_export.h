#pragma once
// The editor's Wayland window exported through xdg-foreign. A dialog drawn by
// another toolkit (the GTK module) cannot name a surface of ours directly: on
// Wayland a client sees only its own surfaces. The compositor hands out a
// handle for an exported window instead, which the dialog imports and is then
// made that window's own, stacked above it and kept with it.
#include <chrono>
#include <memory>
#include <string>
#include <string_view>

struct wl_display;
struct wl_surface;

namespace tl {

class WaylandToplevelExport {
 public:
  // Exports `surface` on `display` and waits at most `timeout` for the
  // handle. Everything goes through an event queue of its own, so the
  // events SDL waits for are left alone.
  WaylandToplevelExport(wl_display* display, wl_surface* surface, std::chrono::milliseconds timeout);
  ~WaylandToplevelExport();
  WaylandToplevelExport(const WaylandToplevelExport&) = delete;
  WaylandToplevelExport& operator=(const WaylandToplevelExport&) = delete;

  // The handle to import; empty when the compositor exports no windows or
  // did not answer in time. It stays valid while this object lives.
  const std::string& handle() const;

  struct Connection;  // the protocol objects, in the source file

 private:
  std::unique_ptr<Connection> connection_;
};

// A handle as a compositor may send it, checked before it is passed on:
// printable ASCII without spaces, at most 255 bytes. Anything else is taken
// as no handle.
bool is_usable_export_handle(std::string_view handle);

}  // namespace tl
