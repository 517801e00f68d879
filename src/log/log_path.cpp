/*
 * Builds the log path from the environment afresh on each call, keeping the joining apart from the
 * lookup.
 */
#include "log/log_path.h"

#include <cstdlib>

namespace tl {

std::string log_path_for(std::optional<std::string_view> temp_dir) {
  const std::string_view dir = temp_dir.value_or("/tmp");
  std::string path(dir);
  // Without the empty check, "" would give "/tintaleaf.log", in the root directory.
  if (!path.empty() && path.back() != '/') path += '/';
  path += kLogFileName;
  return path;
}

std::string log_path() {
  const char* temp_dir = std::getenv("TMPDIR");
  return log_path_for(temp_dir ? std::optional<std::string_view>(temp_dir) : std::nullopt);
}

}  // namespace tl
