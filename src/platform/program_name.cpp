/*
 * Hands the name to GLib, leaving GLib's setting untouched when it is empty.
 */
#include "platform/program_name.h"

#include <glib.h>

namespace tl {

void set_program_name(const std::string& app_id) {
  if (!app_id.empty()) g_set_prgname(app_id.c_str());
}

}  // namespace tl
