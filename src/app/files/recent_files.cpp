/*
 * Keeps the recent list newest first, free of duplicates and within max_recent_files, and prunes
 * the entries that stat cannot reach.
 */
#include "app/files/recent_files.h"

#include <sys/stat.h>

#include <algorithm>

#include "document/path_parts.h"

namespace tl {

void remember_recent(std::vector<std::string>& recent, std::optional<std::string>& last_dir,
                     const std::string& path) {
  // Erasing first moves a path opened again to the front instead of listing it twice.
  std::erase_if(recent, [&](const std::string& entry) { return path::same_path(entry, path); });
  recent.insert(recent.begin(), path);
  if (recent.size() > max_recent_files) recent.resize(max_recent_files);
  last_dir = path::parent(path);
}

void prune_recent(std::vector<std::string>& recent) {
  std::erase_if(recent, [](const std::string& entry) {
    struct stat info {};
    return ::stat(entry.c_str(), &info) != 0;
  });
}

}  // namespace tl
