#pragma once
// Which file sits at a path, and in which state: enough to tell whether
// another program replaced or rewrote it since we last read or wrote it.
#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <variant>

#include "files/file_error.h"

namespace tl {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;  // a new inode: the file was replaced (a rename over it)
  std::uint64_t size = 0;   // bytes
  std::int64_t modified_ns = 0;  // modification time, nanoseconds since the epoch
  bool operator==(const FileIdentity&) const = default;
};

FileIdentity identity_of(const struct stat& info);

// Nothing at the path any more (deleted, or moved away with a rename).
struct FileMissing {
  bool operator==(const FileMissing&) const = default;
};

using FileProbe = std::variant<FileIdentity, FileMissing, FileError>;

// The identity of the file at `path`, following symbolic links as opening it
// would. A missing file or a missing directory on the way is FileMissing;
// anything else that keeps us from looking (no permission) is the error.
FileProbe probe_file(const std::string& path);

// Whether anything at all is at the path, even a link that leads nowhere: a
// save there would write over it.
bool something_at(const std::string& path);

}  // namespace tl
