/*
 * Builds a module's candidate paths from the running executable's directory, or returns none when
 * that directory cannot be determined.
 */
#include "platform/module_paths.h"

#include <limits.h>
#include <unistd.h>

namespace tl {
namespace {

std::string executable_dir() {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  // readlink writes no terminating null, so the length comes from its return value.
  std::string path(buffer, static_cast<std::size_t>(n));
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> module_paths(const std::string& module_name) {
  std::string dir = executable_dir();
  if (dir.empty()) return {};
  return {dir + "/" + module_name, dir + "/../lib/tintaleaf/" + module_name};
}

}  // namespace tl
