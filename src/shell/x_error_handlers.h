#pragma once
// Xlib's default handlers end the process: a protocol error (a request the
// server rejects) prints a message and calls exit, and so does a lost
// connection. Either would take the unsaved text with it. These handlers keep
// the editor running after a protocol error, with the error in the log, and
// keep the unsaved text before the process ends when the X server is gone.
//
// Xlib keeps one handler of each kind for the whole process, a plain function
// without user data, so the state they need lives in this file. GTK installs
// its own when the file dialogs first open; `XErrorGuard::reinstall` puts ours
// back on top, handing errors on connections that are not ours (GTK's) to the
// handler that was there before, which knows which of its requests may fail.
// The handlers run on whichever thread made the failing request: the frame's
// or the clipboard's.
#include <cstdint>
#include <functional>

namespace tl {

class XErrorGuard {
 public:
  // `window_display` is the window's Xlib connection. Install the guard
  // before any other thread of ours talks to the X server.
  explicit XErrorGuard(void* window_display);
  ~XErrorGuard();
  XErrorGuard(const XErrorGuard&) = delete;
  XErrorGuard& operator=(const XErrorGuard&) = delete;

  // Another connection of ours (the clipboard's): its errors are logged and
  // ignored like the window's, never handed on. Call before its thread runs.
  void add_own_connection(void* display);
  // `keep` runs when a connection to the X server breaks, just before the
  // process ends with status 1. Replaces the one set before.
  void on_connection_lost(std::function<void()> keep);
  // Installs the handlers again if something else replaced them. Cheap, and
  // never leaves Xlib's default in place even for a moment.
  static void reinstall();
  // Protocol errors on the window's connection since the start. A caller
  // that saw this change knows that a request of its own may have failed.
  static std::uint64_t error_count();
};

}  // namespace tl
