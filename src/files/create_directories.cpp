#include "files/create_directories.h"

#include <sys/stat.h>

#include <cerrno>

#include "document/path_parts.h"

namespace tl {
namespace {

bool is_directory(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::optional<FileError> create_directories(const std::string& dir) {
  if (dir.empty() || is_directory(dir)) return std::nullopt;
  if (::mkdir(dir.c_str(), 0777) == 0) return std::nullopt;
  int error = errno;
  if (error == ENOENT) {
    // An ancestor is missing: make it first, then try again.
    auto up = path::parent(dir);
    if (up && *up != dir) {
      if (auto failed = create_directories(*up)) return failed;
      if (::mkdir(dir.c_str(), 0777) == 0) return std::nullopt;
      error = errno;
    }
  }
  // Someone else may have made it in the meantime, or mkdir may report a
  // different reason (read-only file system) for a directory that exists.
  if (is_directory(dir)) return std::nullopt;
  return os_error(error);
}

}  // namespace tl
