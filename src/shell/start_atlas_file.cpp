#include "shell/start_atlas_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>
#include <utility>
#include <variant>

#include "files/create_directories.h"
#include "files/read_regular_file.h"
#include "files/write_atomically.h"

namespace tl {
namespace {

// The start atlas is about a megabyte; one this large is not ours to read.
constexpr std::size_t kMaxBytes = 32u << 20;
constexpr std::string_view kFileName = "start-atlas";

}  // namespace

std::optional<std::string> cache_directory(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home && xdg_cache_home[0] == '/') return std::string(xdg_cache_home) + "/tintaleaf";
  if (home && home[0] == '/') return std::string(home) + "/.cache/tintaleaf";
  return std::nullopt;
}

StartAtlasFile::StartAtlasFile() {
  const std::optional<std::string> dir = cache_directory(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (!dir) return;
  path_ = *dir + "/" + std::string(kFileName);
  // Missing, unreadable, a link, not a regular file or too large: baked afresh.
  struct stat st {};
  if (::lstat(path_->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    BytesResult read = read_regular_file(*path_, kMaxBytes);
    if (std::string* bytes = std::get_if<std::string>(&read)) cache_.bytes = std::move(*bytes);
  }
  cache_.store = [this, dir = *dir](std::string bytes) {
    if (writer_.joinable()) return;  // one write a run
    writer_ = std::thread([dir, path = *path_, bytes = std::move(bytes)] {
      // A cache that cannot be written is only a slower next start.
      if (create_directories(dir)) return;
      // The cache is written at its own name, never through a link planted
      // there (a save follows links to the file they name; a cache must not).
      struct stat st {};
      if (::lstat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && ::unlink(path.c_str()) != 0) return;
      (void)write_atomically(path, bytes);
    });
  };
}

StartAtlasFile::~StartAtlasFile() {
  if (writer_.joinable()) writer_.join();
}

}  // namespace tl
