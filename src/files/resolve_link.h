#pragma once
// Following a chain of symbolic links to the file it ends in.
#include <string>
#include <variant>

#include "files/file_error.h"

namespace tl {

// When `path` is a symbolic link, the path of the file at the end of its chain
// (a link's relative target is taken relative to the link's directory);
// otherwise `path` itself. The end need not exist: a dangling link gives the
// path it points to. Only the links named by the last component are followed,
// so the result is the path the system itself would open, spelled without
// links at its end. A chain longer than the system allows is ELOOP.
std::variant<std::string, FileError> resolve_link_chain(const std::string& path);

}  // namespace tl
