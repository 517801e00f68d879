#pragma once
// The reason a file could not be read or written, as the text the error
// window shows after its Portuguese lead-in.
#include <sys/types.h>

#include <cstddef>
#include <string>

namespace tl {

struct FileError {
  std::string text;
  bool operator==(const FileError&) const = default;
};

// The system's description of `error_number` followed by " (os error N)",
// e.g. "No such file or directory (os error 2)".
FileError os_error(int error_number);

// A file whose bytes are not UTF-8 text.
FileError invalid_utf8_error();

// Something that can be opened but is no document: a folder, a FIFO, a
// device or a socket, told apart by the file type bits of `mode`, e.g.
// "não é um arquivo comum (é uma pasta)".
FileError not_regular_file_error(mode_t mode);

// A file longer than `limit_bytes`, the most the editor reads.
FileError too_large_error(std::size_t limit_bytes);

// The memory for the file's content could not be had.
FileError out_of_memory_error();

}  // namespace tl
