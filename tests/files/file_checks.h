#pragma once
// What a path is, looked at without following a final symbolic link, and
// the permission bits a file got.
#include <sys/stat.h>

#include <string>

namespace tl::test {

inline bool exists_without_following(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

inline bool is_symlink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

inline mode_t permission_bits(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

}  // namespace tl::test
