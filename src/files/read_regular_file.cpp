#include "files/read_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <new>
#include <stdexcept>

#include "files/unique_fd.h"

namespace tl {
namespace {

// A Unix socket cannot be opened at all (ENXIO); say what it is rather than
// "No such device or address".
FileError open_error(const std::string& path, int error) {
  struct stat info {};
  if (error == ENXIO && ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    return not_regular_file_error(info.st_mode);
  return os_error(error);
}

// The descriptor was opened without blocking only so that a FIFO could not
// hold the open; a regular file is read the ordinary way.
int clear_nonblocking(int fd) {
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) return errno;
  return 0;
}

// Reads to the end, but never more than one byte past `max_bytes`: that one
// byte is the proof that the file is longer than allowed, whatever its size
// said. The size is only a hint for the first buffer (files in /proc claim 0,
// a file may grow while it is read); one spare byte lets the read that finds
// the end fit without a reallocation.
BytesResult read_to_end(int fd, std::size_t size_hint, std::size_t max_bytes) {
  const std::size_t cap = max_bytes == SIZE_MAX ? max_bytes : max_bytes + 1;
  std::string bytes;
  bytes.resize(std::min(size_hint > 0 ? size_hint + 1 : std::size_t{8192}, cap));
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) {
      if (bytes.size() == cap) return too_large_error(max_bytes);
      bytes.resize(std::min(bytes.size() * 2, cap));
    }
    ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

// Reads up to `count` bytes from the start; fewer only at the end of the file.
BytesResult read_some(int fd, std::size_t count) {
  std::string bytes(count, '\0');
  std::size_t filled = 0;
  while (filled < count) {
    ssize_t got = ::read(fd, bytes.data() + filled, count - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace

BytesResult read_regular_file_start(const std::string& path, std::size_t max_bytes, std::size_t head_bytes,
                                    std::uintmax_t* file_size) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return open_error(path, errno);
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  if (!S_ISREG(info.st_mode)) return not_regular_file_error(info.st_mode);
  const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
  if (size > max_bytes) return too_large_error(max_bytes);
  if (file_size) *file_size = size;
  if (int error = clear_nonblocking(fd.get())) return os_error(error);
  try {
    return read_some(fd.get(), static_cast<std::size_t>(std::min<std::uintmax_t>(size, head_bytes)));
  } catch (const std::bad_alloc&) {
    return out_of_memory_error();
  }
}

BytesResult read_regular_file(const std::string& path, std::size_t max_bytes, FileIdentity* read_from) {
  // Without O_NONBLOCK, opening a FIFO waits for a writer, for ever; without
  // O_NOCTTY, opening a terminal could make it the process's own.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return open_error(path, errno);

  // The type of what was opened, not of what the path named a moment ago.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  if (!S_ISREG(info.st_mode)) return not_regular_file_error(info.st_mode);
  const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
  if (size > max_bytes) return too_large_error(max_bytes);
  if (read_from) *read_from = identity_of(info);
  if (int error = clear_nonblocking(fd.get())) return os_error(error);

  try {
    return read_to_end(fd.get(), static_cast<std::size_t>(size), max_bytes);
  } catch (const std::bad_alloc&) {
    return out_of_memory_error();
  } catch (const std::length_error&) {
    return out_of_memory_error();
  }
}

}  // namespace tl
