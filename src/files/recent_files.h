#pragma once
// The list of recently used files and the directory last used, kept with the
// settings and offered by the top bar and the file dialogs.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace tl {

inline constexpr std::size_t max_recent_files = 12;

// After a successful open, save or save as of `path`: `path` moves to (or
// enters at) the front of `recent`, replacing every entry that names it with
// the same components however spelled; the list keeps its first 12 entries;
// `last_dir` becomes the parent of `path`: absent for a root, empty for a
// bare file name. A path (or parent) that is not valid UTF-8 stays out: the
// settings, kept as text, could not be written with it.
void remember_recent(std::vector<std::string>& recent, std::optional<std::string>& last_dir,
                     const std::string& path);

// At start-up, on the list read from the stored settings: drops the entries
// that no longer lead to anything (stat fails) and keeps at most the first 12
// of the others, in their order.
void prune_recent(std::vector<std::string>& recent);

}  // namespace tl
