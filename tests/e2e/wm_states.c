/* The part of a window manager that full screen and maximising need, for
   Xvfb, which runs without one.
     e2e_wm_states serve                 answers _NET_WM_STATE requests for
                                         FULLSCREEN and MAXIMIZED_VERT/HORZ:
                                         sets the property, then fills the
                                         screen or puts the window back
     e2e_wm_states send WINDOW add|remove ATOM...
                                         asks for a state, as a window
                                         manager's title bar button would
   It only listens on the root window (no redirection), so windows map and
   move as they do without it. */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define MAX_WINDOWS 16

struct Kept {
  Window window;
  int x, y, width, height; /* the geometry to go back to */
};

static struct Kept kept[MAX_WINDOWS];
static Atom net_wm_state, fullscreen, max_vert, max_horz;

static int ignore_errors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0; /* a window may be gone by the time we act on it */
}

static struct Kept* kept_for(Window w) {
  for (int i = 0; i < MAX_WINDOWS; ++i)
    if (kept[i].window == w) return &kept[i];
  for (int i = 0; i < MAX_WINDOWS; ++i)
    if (kept[i].window == 0) {
      kept[i].window = w;
      return &kept[i];
    }
  return NULL;
}

static int has(const Atom* list, int n, Atom a) {
  for (int i = 0; i < n; ++i)
    if (list[i] == a) return 1;
  return 0;
}

static int read_state(Display* d, Window w, Atom* out, int max) {
  Atom type;
  int format;
  unsigned long n = 0, after;
  unsigned char* data = NULL;
  if (XGetWindowProperty(d, w, net_wm_state, 0, max, False, XA_ATOM, &type, &format, &n, &after, &data) != Success ||
      !data)
    return 0;
  if (n > (unsigned long)max) n = max;
  memcpy(out, data, n * sizeof(Atom));
  XFree(data);
  return (int)n;
}

static void change(Display* d, Window w, long action, Atom a) {
  if (a != fullscreen && a != max_vert && a != max_horz) return;
  Atom state[16];
  int n = read_state(d, w, state, 15);
  const int on = has(state, n, a);
  const int want = action == 2 ? !on : action == 1;
  if (want == on) return;
  const int filled_before = has(state, n, fullscreen) || (has(state, n, max_vert) && has(state, n, max_horz));
  if (want) {
    state[n++] = a;
  } else {
    int k = 0;
    for (int i = 0; i < n; ++i)
      if (state[i] != a) state[k++] = state[i];
    n = k;
  }
  const int filled = has(state, n, fullscreen) || (has(state, n, max_vert) && has(state, n, max_horz));
  struct Kept* keep = kept_for(w);
  if (!keep) return;
  if (filled && !filled_before) {
    Window child;
    unsigned int width, height, border, depth;
    Window root;
    int x, y;
    XGetGeometry(d, w, &root, &x, &y, &width, &height, &border, &depth);
    XTranslateCoordinates(d, w, root, 0, 0, &keep->x, &keep->y, &child);
    keep->width = (int)width;
    keep->height = (int)height;
  }
  /* The state first, the size after, as window managers commonly do. */
  XChangeProperty(d, w, net_wm_state, XA_ATOM, 32, PropModeReplace, (unsigned char*)state, n);
  XSync(d, False);
  if (filled && !filled_before) {
    XMoveResizeWindow(d, w, 0, 0, (unsigned)DisplayWidth(d, DefaultScreen(d)), (unsigned)DisplayHeight(d, DefaultScreen(d)));
  } else if (!filled && filled_before && keep->width > 0) {
    XMoveResizeWindow(d, w, keep->x, keep->y, (unsigned)keep->width, (unsigned)keep->height);
  }
  XSync(d, False);
}

static void serve(Display* d) {
  XSelectInput(d, DefaultRootWindow(d), SubstructureNotifyMask);
  XSync(d, False);
  puts("ready");
  fflush(stdout);
  for (;;) {
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage || e.xclient.message_type != net_wm_state || e.xclient.format != 32) continue;
    change(d, e.xclient.window, e.xclient.data.l[0], (Atom)e.xclient.data.l[1]);
    if (e.xclient.data.l[2]) change(d, e.xclient.window, e.xclient.data.l[0], (Atom)e.xclient.data.l[2]);
  }
}

static int send(Display* d, int argc, char** argv) {
  if (argc < 5) return 2;
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = (Window)strtoul(argv[2], NULL, 0);
  e.xclient.message_type = net_wm_state;
  e.xclient.format = 32;
  e.xclient.data.l[0] = strcmp(argv[3], "add") == 0 ? 1 : 0;
  e.xclient.data.l[1] = (long)XInternAtom(d, argv[4], False);
  if (argc > 5) e.xclient.data.l[2] = (long)XInternAtom(d, argv[5], False);
  e.xclient.data.l[3] = 1; /* from an application */
  XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d, False);
  return 0;
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  Display* d = XOpenDisplay(NULL);
  if (!d) return 1;
  XSetErrorHandler(ignore_errors);
  net_wm_state = XInternAtom(d, "_NET_WM_STATE", False);
  fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
  max_vert = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_VERT", False);
  max_horz = XInternAtom(d, "_NET_WM_STATE_MAXIMIZED_HORZ", False);
  if (strcmp(argv[1], "serve") == 0) serve(d);
  if (strcmp(argv[1], "send") == 0) return send(d, argc, argv);
  return 2;
}
