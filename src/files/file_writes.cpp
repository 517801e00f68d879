/*
 * Loops around write and fsync that hand errno back as a value.
 */
#include "files/file_writes.h"

#include <unistd.h>

#include <cerrno>
#include <cstddef>

namespace tl {

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // write may take only part of the buffer; the next pass sends the rest.
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

int sync_fd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

}  // namespace tl
