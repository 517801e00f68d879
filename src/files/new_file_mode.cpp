/*
 * Works out a new file's permission bits by reading the process's status text, parsing the umask
 * from it and clearing those bits from 0666. A failed read and an unusable line both end in the
 * private mode.
 */
#include "files/new_file_mode.h"

#include <string>
#include <variant>

#include "files/read_regular_file.h"

namespace tl {
namespace {

constexpr mode_t kPrivateMode = 0600;

// /proc/self/status is a couple of kilobytes.
constexpr std::size_t kMaxStatusBytes = 64 << 10;

bool is_blank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<mode_t> umask_from_status(std::string_view status) {
  constexpr std::string_view key = "Umask:";
  for (std::size_t start = 0; start < status.size();) {
    std::size_t end = status.find('\n', start);
    if (end == std::string_view::npos) end = status.size();
    std::string_view line = status.substr(start, end - start);
    // For a last line without a newline this lands past the end, which stops the loop.
    start = end + 1;
    if (!line.starts_with(key)) continue;
    line.remove_prefix(key.size());
    while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
    while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
    // At most four digits, so the octal sum below stays small.
    if (line.empty() || line.size() > 4) return std::nullopt;
    mode_t mask = 0;
    for (char c : line) {
      if (c < '0' || c > '7') return std::nullopt;
      // "0022" runs through 0, 0, 2 and 2 * 8 + 2 = 18, which is 022.
      mask = static_cast<mode_t>(mask * 8 + static_cast<mode_t>(c - '0'));
    }
    return mask & 0777;
  }
  return std::nullopt;
}

mode_t new_file_mode() {
  BytesResult status = read_regular_file("/proc/self/status", kMaxStatusBytes);
  const auto* text = std::get_if<std::string>(&status);
  std::optional<mode_t> mask = text ? umask_from_status(*text) : std::nullopt;
  // A umask of 022 gives 0644.
  return mask ? (0666 & ~*mask) : kPrivateMode;
}

}  // namespace tl
