/*
 * Builds the settings line by appending each field in turn, and leaves the quoting and escaping of
 * paths to append_string_literal.
 */
#include "settings/member_names.h"
#include "settings/settings_text.h"
#include "settings/string_literal.h"

namespace tl {

std::optional<std::string> write_settings(const Settings& settings) {
  std::string out = "(theme_choice:";
  if (settings.theme_choice) {
    out += "Some(";
    out += member_names::name_of(*settings.theme_choice);
    out += ')';
  } else {
    out += "None";
  }
  out += ",view:";
  out += member_names::name_of(settings.view);
  out += ",recent:[";
  for (std::size_t i = 0; i < settings.recent.size(); ++i) {
    if (i > 0) out += ',';
    // A failed append leaves half a literal in out, so the text is dropped, not returned cut
    // short.
    if (!append_string_literal(out, settings.recent[i])) return std::nullopt;
  }
  out += "],last_dir:";
  if (settings.last_dir) {
    out += "Some(";
    if (!append_string_literal(out, *settings.last_dir)) return std::nullopt;
    out += ')';
  } else {
    out += "None";
  }
  out += ')';
  return out;
}

}  // namespace tl
