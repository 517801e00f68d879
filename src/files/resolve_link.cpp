#include "files/resolve_link.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "document/path_parts.h"

namespace tl {
namespace {

// Linux follows at most 40 links while resolving one path.
constexpr int max_links = 40;

std::variant<std::string, FileError> read_link(const std::string& path, std::size_t size_hint) {
  std::string target(size_hint > 0 ? size_hint + 1 : PATH_MAX, '\0');
  for (;;) {
    ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
    if (got < 0) return os_error(errno);
    // A result that fills the buffer may have been cut short.
    if (static_cast<std::size_t>(got) < target.size()) {
      target.resize(static_cast<std::size_t>(got));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

std::variant<std::string, FileError> resolve_link_chain(const std::string& path) {
  std::string current = path;
  for (int hops = 0;; ++hops) {
    struct stat info {};
    // Whatever lstat cannot see (nothing there yet, a missing directory, no
    // permission) is not a link we could follow; the caller's own operations
    // will meet and report the same obstacle.
    if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
    if (hops == max_links) return os_error(ELOOP);

    auto target = read_link(current, static_cast<std::size_t>(info.st_size));
    if (auto* failed = std::get_if<FileError>(&target)) return *failed;
    std::string& next = std::get<std::string>(target);
    if (next.empty()) return os_error(ENOENT);
    if (next.front() == '/') {
      current = std::move(next);
      continue;
    }
    std::string dir = path::parent(current).value_or(std::string());
    if (dir.empty()) {
      current = std::move(next);
    } else if (dir.back() == '/') {
      current = dir + next;
    } else {
      current = dir + "/" + next;
    }
  }
}

}  // namespace tl
