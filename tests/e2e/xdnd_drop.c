// Drops a file on a window the way a file manager does, over the XDND
// protocol (xdotool has no drag source): xdnd_drop WINDOW X Y URI offers URI
// as text/uri-list at (X, Y) of WINDOW, drops it there and waits for the
// window to say it is finished. Exit status 0 when it is. The caller moves
// the pointer there first with a device event (xdotool mousemove), as a
// real drag does: a warp would not reach SDL's record of the pointer, which
// follows the devices' raw motion.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

static Display* dpy;
static Atom a(const char* name) { return XInternAtom(dpy, name, False); }

static void send(Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = l0;
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &e);
  XFlush(dpy);
}

int main(int argc, char** argv) {
  if (argc != 5) {
    fprintf(stderr, "usage: %s WINDOW X Y URI\n", argv[0]);
    return 2;
  }
  dpy = XOpenDisplay(NULL);
  if (!dpy) return 2;
  const Window target = (Window)strtoul(argv[1], NULL, 0);
  const int x = atoi(argv[2]), y = atoi(argv[3]);
  const char* uri_list_text = argv[4];
  const Window root = DefaultRootWindow(dpy);
  const Window source = XCreateSimpleWindow(dpy, root, 0, 0, 1, 1, 0, 0, 0);
  const Atom selection = a("XdndSelection"), uri_list = a("text/uri-list");

  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* aware = NULL;
  if (XGetWindowProperty(dpy, target, a("XdndAware"), 0, 1, False, AnyPropertyType, &type, &format, &count, &after,
                         &aware) != Success || count == 0) {
    fprintf(stderr, "the window is not XdndAware\n");
    return 1;
  }
  long version = *(long*)aware < 5 ? *(long*)aware : 5;
  XFree(aware);

  int root_x, root_y;
  Window child;
  XTranslateCoordinates(dpy, target, root, x, y, &root_x, &root_y, &child);
  XSetSelectionOwner(dpy, selection, source, CurrentTime);
  send(target, a("XdndEnter"), (long)source, version << 24, (long)uri_list, 0, 0);
  send(target, a("XdndPosition"), (long)source, 0, ((long)root_x << 16) | root_y, CurrentTime,
       (long)a("XdndActionCopy"));

  int dropped = 0;
  const time_t give_up = time(NULL) + 10;
  while (time(NULL) < give_up) {
    if (!XPending(dpy)) {
      struct timespec pause = {0, 10 * 1000 * 1000};
      nanosleep(&pause, NULL);
      continue;
    }
    XEvent e;
    XNextEvent(dpy, &e);
    if (e.type == ClientMessage && e.xclient.message_type == a("XdndStatus") && !dropped) {
      if (!(e.xclient.data.l[1] & 1)) {
        fprintf(stderr, "the window does not accept the drop\n");
        return 1;
      }
      send(target, a("XdndDrop"), (long)source, 0, CurrentTime, 0, 0);
      dropped = 1;
    } else if (e.type == SelectionRequest) {
      XSelectionRequestEvent* r = &e.xselectionrequest;
      XEvent reply;
      memset(&reply, 0, sizeof reply);
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = r->requestor;
      reply.xselection.selection = r->selection;
      reply.xselection.target = r->target;
      reply.xselection.time = r->time;
      reply.xselection.property = None;
      if (r->target == uri_list) {
        XChangeProperty(dpy, r->requestor, r->property, uri_list, 8, PropModeReplace,
                        (const unsigned char*)uri_list_text, (int)strlen(uri_list_text));
        reply.xselection.property = r->property;
      }
      XSendEvent(dpy, r->requestor, False, NoEventMask, &reply);
      XFlush(dpy);
    } else if (e.type == ClientMessage && e.xclient.message_type == a("XdndFinished")) {
      return 0;
    }
  }
  fprintf(stderr, "no answer from the window\n");
  return 1;
}
