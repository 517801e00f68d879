#pragma once
// The two system calls every writer of ours repeats until they are done:
// writing all of a buffer and flushing a file to the disk, both retried when
// a signal interrupts them. Each returns 0 or the errno value.
#include <string_view>

namespace tl {

int write_all(int fd, std::string_view bytes);
int sync_fd(int fd);

}  // namespace tl
