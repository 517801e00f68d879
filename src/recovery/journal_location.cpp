/*
 * Builds the journal directory's path from the first of two environment values that is absolute.
 */
#include "recovery/journal_location.h"

#include <cstdlib>

namespace tl {

std::optional<std::string> journal_directory(const char* xdg_state_home, const char* home) {
  // An empty value also fails here, its first character being the terminator.
  if (xdg_state_home && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/tintaleaf";
  if (home && home[0] == '/') return std::string(home) + "/.local/state/tintaleaf";
  return std::nullopt;
}

std::optional<std::string> journal_directory_from_environment() {
  return journal_directory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

}  // namespace tl
