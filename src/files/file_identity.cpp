#include "files/file_identity.h"

#include <cerrno>

namespace tl {

FileIdentity identity_of(const struct stat& info) {
  return FileIdentity{
      .device = static_cast<std::uint64_t>(info.st_dev),
      .inode = static_cast<std::uint64_t>(info.st_ino),
      .size = static_cast<std::uint64_t>(info.st_size),
      .modified_ns = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec,
  };
}

FileProbe probe_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return identity_of(info);
  // ENOTDIR: a directory on the way was replaced by a file; the document's
  // file is just as gone.
  if (errno == ENOENT || errno == ENOTDIR) return FileMissing{};
  return os_error(errno);
}

bool something_at(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

}  // namespace tl
