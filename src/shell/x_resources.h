#pragma once
// The X server's resource database text (the root window's RESOURCE_MANAGER
// property, which `xrdb` and the desktop's settings daemon write), read
// again whenever asked, so that a change of `Xft.dpi` while the editor runs
// is seen. A connection of its own, so nothing here depends on SDL's.
#include <optional>
#include <string>

struct _XDisplay;

namespace tl {

class XResources {
 public:
  // Connects to $DISPLAY; without an X server every read gives nothing.
  XResources();
  ~XResources();
  XResources(const XResources&) = delete;
  XResources& operator=(const XResources&) = delete;

  bool connected() const { return display_ != nullptr; }
  // The text as it stands now, or nothing when the property is absent or
  // not text.
  std::optional<std::string> read();

 private:
  _XDisplay* display_ = nullptr;
  unsigned long property_ = 0;  // the RESOURCE_MANAGER atom
};

}  // namespace tl
