#include "shell/x_resources.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace tl {
namespace {

// Far more than any desktop writes (a few kilobytes); a larger database is
// read up to this much, in 32-bit units as Xlib counts.
constexpr long kMaxWords = 256 * 1024;

}  // namespace

XResources::XResources() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  property_ = XInternAtom(display_, "RESOURCE_MANAGER", False);
}

XResources::~XResources() {
  if (display_) XCloseDisplay(display_);
}

std::optional<std::string> XResources::read() {
  if (!display_ || property_ == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display_, DefaultRootWindow(display_), property_, 0, kMaxWords, False,
                                        XA_STRING, &type, &format, &count, &after, &data);
  std::optional<std::string> text;
  // Only 8-bit text of the type asked for is taken; anything else is not ours to read.
  if (status == Success && data && type == XA_STRING && format == 8)
    text = std::string(reinterpret_cast<const char*>(data), count);
  if (data) XFree(data);
  return text;
}

}  // namespace tl
