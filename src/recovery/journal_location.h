#pragma once
// Where the journals live: $XDG_STATE_HOME/tintaleaf, else
// ~/.local/state/tintaleaf. State, not configuration or cache: it matters to
// the user, but only on this machine.
#include <optional>
#include <string>
#include <vector>

namespace tl {

// From the two variables' values (absent when unset). A relative
// XDG_STATE_HOME is ignored, as the base directory rules ask; without a usable
// home there is no place for journals.
std::optional<std::string> journal_directory(const char* xdg_state_home, const char* home);

// The same, from this process's environment.
std::optional<std::string> journal_directory_from_environment();

// Where the runtime folder keeps journals when the state folder cannot:
// $XDG_RUNTIME_DIR/tintaleaf (absolute only). It lasts until the session
// ends or the machine stops, which is enough for a crash or a signal.
std::optional<std::string> runtime_journal_directory(const char* xdg_runtime_dir);

// Every journal folder, most wanted first: the state folder, then the
// runtime one (those that can be named).
std::vector<std::string> journal_directories_from_environment();

}  // namespace tl
