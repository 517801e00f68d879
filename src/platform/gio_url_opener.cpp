#include "platform/gio_url_opener.h"

#include <gio/gio.h>

#include "platform/glib_ptr.h"

namespace tl {

void GioUrlOpener::open_url(const std::string& url) {
  // Cut short at a NUL, the text would name another destination.
  if (url.empty() || url.find('\0') != std::string::npos) return;
  GError* raw_error = nullptr;
  g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error);
  const GErrorPtr ignored(raw_error);
}

}  // namespace tl
