#pragma once
// Making the directory a file is about to be written into.
#include <optional>
#include <string>

#include "files/file_error.h"

namespace tl {

// Creates the directory `dir` together with every missing ancestor, with the
// default permissions (0777 less the umask). A directory that already exists
// is fine; anything else in the way is an error. The empty path is the current
// directory and needs nothing.
std::optional<FileError> create_directories(const std::string& dir);

}  // namespace tl
