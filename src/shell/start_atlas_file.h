#pragma once
// Where the start atlas's cache lives ($XDG_CACHE_HOME/tintaleaf/, else
// ~/.cache/tintaleaf/), read once at start and written, when the fonts had
// to be baked, by a thread of its own so that the window does not wait for
// the disk.
#include <optional>
#include <string>
#include <thread>

#include "look/font_set.h"

namespace tl {

// The cache folder, from the environment's values (nothing when neither is
// an absolute path).
std::optional<std::string> cache_directory(const char* xdg_cache_home, const char* home);

class StartAtlasFile {
 public:
  StartAtlasFile();
  StartAtlasFile(const StartAtlasFile&) = delete;
  StartAtlasFile& operator=(const StartAtlasFile&) = delete;
  // A write still running is finished first.
  ~StartAtlasFile();

  // What FontSet::build takes: the file's bytes, and a store that writes a
  // new atlas in its place (atomically, so a reader never sees half of it).
  StartAtlasCache& cache() { return cache_; }

 private:
  std::optional<std::string> path_;
  StartAtlasCache cache_;
  std::thread writer_;
};

}  // namespace tl
