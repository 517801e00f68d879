/*
 * Finds a program's window in the X tree and reports when its pixels change. The search walks down
 * from the root and tests each viewable window by process id or class. A watch then creates a
 * damage object on the window found, and next() reads the connection until that object's report
 * comes or the deadline passes. Both halves use the caller's Display, which must stay open for as
 * long as a WindowDamage holds a damage object.
 */
#include "support/window_damage.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>

namespace bench {
namespace {

// Without a window manager the programs' windows are children of the root;
// a window manager would put them one or two levels further down.
constexpr int kMaxDepth = 3;

}  // namespace

long window_pid(Display* display, Window window) {
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return 0;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Xlib hands back format 32 items as an array of long, even where long is 64 bits, hence the
  // cast below.
  long pid = 0;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data && type == XA_CARDINAL && format == 32 && count == 1)
    pid = *reinterpret_cast<long*>(data);
  if (data) XFree(data);
  return pid;
}

namespace {

bool class_matches(Display* display, Window window, const std::string& name) {
  XClassHint hint{};
  if (!XGetClassHint(display, window, &hint)) return false;
  const bool match = (hint.res_name && name == hint.res_name) || (hint.res_class && name == hint.res_class);
  if (hint.res_name) XFree(hint.res_name);
  if (hint.res_class) XFree(hint.res_class);
  return match;
}

bool matches(Display* display, Window window, const WindowMatch& match) {
  XWindowAttributes attributes{};
  // Unmapped windows, or those with an unmapped ancestor, are refused before their properties are
  // read.
  if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable) return false;
  return match.pid != 0 ? window_pid(display, window) == match.pid : class_matches(display, window, match.wm_class);
}

// Depth 0 tests the root's children; with kMaxDepth 3 the recursion stops after depth 2, the third
// level down. A window that matches is returned without looking inside it.
Window find_below(Display* display, Window parent, const WindowMatch& match, int depth) {
  Window root = None, up = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return None;
  Window found = None;
  // Topmost first: the list runs from the bottom of the stack up.
  for (unsigned i = count; i-- > 0 && found == None;) {
    if (matches(display, children[i], match)) found = children[i];
    else if (depth + 1 < kMaxDepth) found = find_below(display, children[i], match, depth + 1);
  }
  if (children) XFree(children);
  return found;
}

}  // namespace

Window find_window(Display* display, const WindowMatch& match) {
  return find_below(display, DefaultRootWindow(display), match, 0);
}

std::optional<WindowDamage> WindowDamage::watch(Display* display, Window window) {
  int event_base = 0, error_base = 0, major = 1, minor = 1;
  if (!XDamageQueryExtension(display, &event_base, &error_base) || !XDamageQueryVersion(display, &major, &minor))
    return std::nullopt;
  // NonEmpty reports only when the damaged region goes from empty to non-empty, so next() must
  // empty it after each report.
  Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XFlush(display);
  return WindowDamage(display, damage, event_base);
}

WindowDamage::WindowDamage(WindowDamage&& other) noexcept
    : display_(other.display_), damage_(other.damage_), event_base_(other.event_base_) {
  // The moved-from object's destructor then finds None and leaves the damage object to its new
  // owner.
  other.damage_ = None;
}

WindowDamage::~WindowDamage() {
  if (damage_ == None) return;
  XDamageDestroy(display_, damage_);
  XFlush(display_);
}

// Events already queued are read before the deadline is checked. Other events on this connection
// are discarded, so the caller cannot receive them later.
std::optional<Clock::time_point> WindowDamage::next(Clock::time_point deadline) {
  for (;;) {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type != event_base_ + XDamageNotify) continue;
      if (reinterpret_cast<XDamageNotifyEvent*>(&event)->damage != damage_) continue;
      const Clock::time_point at = Clock::now();
      // Emptying the damaged region re-arms the report for the next drawing.
      XDamageSubtract(display_, damage_, None, None);
      XFlush(display_);
      return at;
    }
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return std::nullopt;
    // With 1500 µs left, poll waits (1500 + 999) / 1000 = 2 ms.
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    // Whole milliseconds, rounded up: the deadline is checked again on waking.
    (void)poll(&fd, 1, static_cast<int>(std::min<long long>((left + 999) / 1000, 60'000)));
  }
}

}  // namespace bench
