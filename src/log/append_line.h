#pragma once
// Low-level writers shared by log_line and the fatal-signal report, which may
// only use async-signal-safe calls: no allocation, no stdio, no locks.
#include <cstddef>

namespace tl {

// Writes all bytes, retrying after interruptions and partial writes; gives up
// silently on any other failure.
void write_fully(int fd, const char* data, std::size_t size) noexcept;

// Appends the bytes to the log file at `path`, creating it when missing with
// mode 0600: the log lies in a shared temporary directory and names paths and
// documents, which are nobody else's business. A symbolic link at `path` is not followed, so a
// link planted in a shared temporary directory cannot redirect the writes
// into another file of the user's; anything but a regular file is left alone.
void append_to_log_file(const char* path, const char* data, std::size_t size) noexcept;

}  // namespace tl
