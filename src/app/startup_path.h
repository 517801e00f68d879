#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// The file named on the command line (see parse_command_line), made
// absolute against the current directory (see absolute_path), so that the
// recent list, which outlives this directory, still names the same file when
// the editor next starts elsewhere. Absent when no file is named.
std::optional<std::string> startup_path(const std::optional<std::string>& named_file);

// `path` joined to `current_dir` when it is relative, by its components
// alone: "." components and repeated separators go, ".." stays (what it
// leads to depends on the links on the way, which are not followed). An
// absolute path and the empty path (which names no file) come back as they
// are, as does any path when the current directory is unknown.
std::string absolute_path(std::string_view path, const std::optional<std::string>& current_dir);

}  // namespace tl
