#include "log/append_line.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tl {

void write_fully(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (written == 0) return;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

void append_to_log_file(const char* path, const char* data, std::size_t size) noexcept {
  const int saved_errno = errno;
  // O_NONBLOCK: a FIFO planted at the path would otherwise block the open
  // until someone reads it; only a regular file is written to.
  const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
  int fd;
  do {
    fd = ::open(path, flags, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) write_fully(fd, data, size);
    ::close(fd);
  }
  // Callers may be signal handlers, which must leave errno as they found it.
  errno = saved_errno;
}

}  // namespace tl
