/* Sends _NET_WM_PING to a window, as a window manager does to learn whether
   a program still answers, and waits for the reply on the root window.
   Usage: e2e_send_ping WINDOW_ID [TIMEOUT_MS]; exit status 0 when the reply
   came in time, 1 when it did not. Needs no other client to hold
   SubstructureRedirect on the root (Xvfb runs without a window manager). */
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  long timeout = argc > 2 ? strtol(argv[2], NULL, 10) : 1000;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 2;
  Window w = (Window)strtoul(argv[1], NULL, 0);
  Window root = DefaultRootWindow(d);
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom ping = XInternAtom(d, "_NET_WM_PING", False);
  XSelectInput(d, root, SubstructureNotifyMask | SubstructureRedirectMask);
  XEvent e = {0};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = protocols;
  e.xclient.format = 32;
  e.xclient.data.l[0] = (long)ping;
  e.xclient.data.l[1] = 4242;
  e.xclient.data.l[2] = (long)w;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
  long until = now_ms() + timeout;
  for (;;) {
    while (XPending(d)) {
      XEvent got;
      XNextEvent(d, &got);
      if (got.type == ClientMessage && got.xclient.message_type == protocols && (Atom)got.xclient.data.l[0] == ping &&
          got.xclient.data.l[1] == 4242) {
        XCloseDisplay(d);
        return 0;
      }
    }
    long left = until - now_ms();
    if (left <= 0) break;
    struct pollfd p = {ConnectionNumber(d), POLLIN, 0};
    poll(&p, 1, (int)left);
  }
  XCloseDisplay(d);
  return 1;
}
