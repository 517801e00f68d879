#pragma once
// Where the journals live: $XDG_STATE_HOME/tintaleaf, else
// ~/.local/state/tintaleaf. State, not configuration or cache: it matters to
// the user, but only on this machine.
#include <optional>
#include <string>

namespace tl {

// From the two variables' values (absent when unset). A relative
// XDG_STATE_HOME is ignored, as the base directory rules ask; without a usable
// home there is no place for journals.
std::optional<std::string> journal_directory(const char* xdg_state_home, const char* home);

// The same, from this process's environment.
std::optional<std::string> journal_directory_from_environment();

}  // namespace tl
