#pragma once
#include <optional>
#include <string>

namespace tl {

// The first argument after the program's name that does not begin with "-"
// (the empty argument counts); later arguments are never looked at.
std::optional<std::string> startup_path(int argc, const char* const* argv);

}  // namespace tl
