#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// The first argument after the program's name that does not begin with "-"
// (the empty argument counts); later arguments are never looked at. A
// relative path is made absolute against the current directory (see
// absolute_path), so that the recent list, which outlives this directory,
// still names the same file when the editor next starts elsewhere.
std::optional<std::string> startup_path(int argc, const char* const* argv);

// The same with the current directory given; absent when it is unknown.
std::optional<std::string> startup_path(int argc, const char* const* argv,
                                        const std::optional<std::string>& current_dir);

// `path` joined to `current_dir` when it is relative, by its components
// alone: "." components and repeated separators go, ".." stays (what it
// leads to depends on the links on the way, which are not followed). An
// absolute path and the empty path (which names no file) come back as they
// are, as does any path when the current directory is unknown.
std::string absolute_path(std::string_view path, const std::optional<std::string>& current_dir);

}  // namespace tl
