/*
 * Upper-cases through GLib, which wants valid UTF-8 and hands back a buffer to free; on null the
 * mended text is returned unchanged.
 */
#include "preview/layout/upper_case.h"

#include <glib.h>

#include "document/utf8.h"

namespace tl::preview {

std::string upper_case(std::string_view text) {
  std::string valid = utf8::is_valid(text) ? std::string(text) : utf8::lossy(text);
  gchar* upper = g_utf8_strup(valid.data(), static_cast<gssize>(valid.size()));
  std::string out = upper ? std::string(upper) : valid;
  g_free(upper);
  return out;
}

}  // namespace tl::preview
