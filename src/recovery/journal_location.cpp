/*
 * Builds journal folder names from environment values, taking only absolute paths. The functions
 * given values do plain string work; the others pass them what getenv returns, null included.
 */
#include "recovery/journal_location.h"

#include <cstdlib>

namespace tl {

std::optional<std::string> journal_directory(const char* xdg_state_home, const char* home) {
  if (xdg_state_home && xdg_state_home[0] == '/') return std::string(xdg_state_home) + "/tintaleaf";
  if (home && home[0] == '/') return std::string(home) + "/.local/state/tintaleaf";
  return std::nullopt;
}

std::optional<std::string> journal_directory_from_environment() {
  return journal_directory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
}

std::optional<std::string> runtime_journal_directory(const char* xdg_runtime_dir) {
  if (xdg_runtime_dir && xdg_runtime_dir[0] == '/') return std::string(xdg_runtime_dir) + "/tintaleaf";
  return std::nullopt;
}

std::vector<std::string> journal_directories_from_environment() {
  std::vector<std::string> out;
  if (auto dir = journal_directory_from_environment()) out.push_back(std::move(*dir));
  if (auto dir = runtime_journal_directory(std::getenv("XDG_RUNTIME_DIR"))) {
    // If XDG_STATE_HOME and XDG_RUNTIME_DIR are both /x, both give /x/tintaleaf, which is listed
    // once so that no folder is tried twice.
    if (out.empty() || out.front() != *dir) out.push_back(std::move(*dir));
  }
  return out;
}

}  // namespace tl
