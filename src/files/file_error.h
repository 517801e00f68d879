#pragma once
// The reason a file could not be read or written, as the text the error
// window shows after its Portuguese lead-in.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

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

// What a save found at the name it would replace: a folder, FIFO, device,
// socket or link, which renaming a new file over it would destroy (a device
// node replaced by a file of text). `through_link` tells that the user named
// a symbolic link and `path` is where it leads, e.g. "O link leva a
// “/dev/zero”, que não é um arquivo comum (é um dispositivo); só um arquivo
// comum é substituído ao salvar."
FileError not_replaceable_error(std::string_view path, mode_t mode, bool through_link);

// A file longer than `limit_bytes`, the most the editor reads.
FileError too_large_error(std::size_t limit_bytes);

// The memory for the file's content could not be had.
FileError out_of_memory_error();

}  // namespace tl
