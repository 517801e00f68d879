#pragma once
// The reason a file could not be read or written, as the text the error
// window shows after its Portuguese lead-in.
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

}  // namespace tl
