#pragma once
// Where the log file lives: "tintaleaf.log" in the temporary directory.
#include <optional>
#include <string>
#include <string_view>

namespace tl {

inline constexpr std::string_view kLogFileName = "tintaleaf.log";

// The log path for a given TMPDIR value (absent when the variable is unset).
// A set value is used unchanged, even when empty: the bare file name then
// lands in the working directory.
std::string log_path_for(std::optional<std::string_view> temp_dir);

// The log path for the current environment.
std::string log_path();

}  // namespace tl
