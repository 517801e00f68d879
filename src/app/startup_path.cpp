#include "app/startup_path.h"

#include <unistd.h>

#include <cstdlib>

#include "document/path_parts.h"

namespace tl {
namespace {

// The current directory, or nothing when it has been removed or its path
// cannot be had.
std::optional<std::string> current_directory() {
  char* dir = ::getcwd(nullptr, 0);
  if (!dir) return std::nullopt;
  std::string path = dir;
  std::free(dir);
  // Linux marks a directory that is no longer reachable with "(unreachable)".
  if (path.empty() || path.front() != '/') return std::nullopt;
  return path;
}

}  // namespace

std::string absolute_path(std::string_view path, const std::optional<std::string>& current_dir) {
  if (path.empty() || path.front() == '/' || !current_dir) return std::string(path);
  std::string joined = *current_dir;
  for (const auto& component : path::components(path)) {
    if (component.kind == path::ComponentKind::CurDir) continue;
    if (joined.empty() || joined.back() != '/') joined += '/';
    joined += component.text;
  }
  // "docs/" names a directory: keep saying so.
  if (path.back() == '/' && joined.back() != '/') joined += '/';
  return joined;
}

std::optional<std::string> startup_path(const std::optional<std::string>& named_file) {
  if (!named_file) return std::nullopt;
  return absolute_path(*named_file, current_directory());
}

}  // namespace tl
