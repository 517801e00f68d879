#include "files/recent_files.h"

#include <sys/stat.h>

#include <algorithm>

#include "document/path_parts.h"
#include "document/utf8.h"

namespace tl {

void remember_recent(std::vector<std::string>& recent, std::optional<std::string>& last_dir,
                     const std::string& path) {
  // The settings are written as UTF-8 text, which cannot hold such a path:
  // one in the list would keep every later settings write from happening.
  auto parent = path::parent(path);
  if (!parent || utf8::is_valid(*parent)) last_dir = std::move(parent);
  if (!utf8::is_valid(path)) return;
  std::erase_if(recent, [&](const std::string& entry) { return path::same_path(entry, path); });
  recent.insert(recent.begin(), path);
  if (recent.size() > max_recent_files) recent.resize(max_recent_files);
}

void prune_recent(std::vector<std::string>& recent) {
  // Stored settings are only text: a longer list than the editor ever keeps
  // is cut here, and only the entries that can still be shown are looked at.
  std::vector<std::string> kept;
  for (auto& entry : recent) {
    if (kept.size() == max_recent_files) break;
    struct stat info {};
    if (::stat(entry.c_str(), &info) == 0) kept.push_back(std::move(entry));
  }
  recent = std::move(kept);
}

}  // namespace tl
