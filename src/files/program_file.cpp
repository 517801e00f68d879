/*
 * Asks the cheapest question first: file type and execute bits from the path, then both again on
 * the opened descriptor, and only then the first 4096 bytes.
 */
#include "files/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/unique_fd.h"

namespace tl {
namespace {

// Enough for a desktop entry's opening comments and its group header.
constexpr std::size_t kHeadBytes = 4096;

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

bool is_desktop_entry(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  while (!head.empty()) {
    const std::size_t end = head.find('\n');
    const std::string_view line = trimmed(head.substr(0, end));
    // Without a final newline the whole rest goes: npos + 1 wraps to 0, and a last comment line
    // would loop for ever.
    head.remove_prefix(end == std::string_view::npos ? head.size() : end + 1);
    if (line.empty() || line.front() == '#') continue;
    return line == "[Desktop Entry]" || line == "[KDE Desktop Entry]";
  }
  return false;
}

std::string head_of(int fd) {
  std::string head(kHeadBytes, '\0');
  std::size_t filled = 0;
  while (filled < head.size()) {
    ssize_t got = ::read(fd, head.data() + filled, head.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    // A read error ends the loop like the end of the file; what arrived before it is still judged.
    if (got <= 0) break;
    filled += static_cast<std::size_t>(got);
  }
  head.resize(filled);
  return head;
}

}  // namespace

bool starts_like_program(std::string_view head) {
  // The literal is split because a hex escape swallows following hex digits, here the E.
  return head.starts_with("\x7f" "ELF") || head.starts_with("MZ") || head.starts_with("#!") || is_desktop_entry(head);
}

bool is_program_file(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  // Decided before opening, so an executable without read permission (mode 0111) still counts.
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return true;
  // Opened without blocking in case a FIFO took the file's place meanwhile.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  // Overwrites info, so the mode and the bytes judged belong to one file.
  if (!fd.valid() || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if ((info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return true;
  return starts_like_program(head_of(fd.get()));
}

}  // namespace tl
