#include "spelling/personal_words.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "document/utf8.h"
#include "files/file_identity.h"
#include "files/file_writes.h"
#include "files/read_regular_file.h"
#include "files/unique_fd.h"
#include "files/write_atomically.h"

namespace tl::spelling {
namespace {

constexpr std::size_t kMaxWordBytes = 100;  // the longest word the checker looks up

// Enough of the end of a list to find its last line break.
constexpr std::size_t kTailBytes = 4096;

// The largest list a click rewrites whole (and flushes) on the frame
// thread; a larger one is appended to.
constexpr std::size_t kMaxRewriteBytes = std::size_t{1} << 20;

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

bool usable(std::string_view word) {
  if (word.empty() || word.size() > kMaxWordBytes) return false;
  if (word.find_first_of(std::string_view("\0\t ", 3)) != std::string_view::npos) return false;
  return utf8::is_valid(word);
}

// A list we may replace by a new file without anyone losing anything: our
// own (a new file would be ours, not its owner's), without other hard links
// (they would keep the old list), and small enough to rewrite at a click.
bool ours_to_rewrite(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && info.st_nlink == 1 &&
         static_cast<std::uintmax_t>(info.st_size) <= kMaxRewriteBytes;
}

// The last bytes of the open file, for line_to_append.
std::variant<std::string, FileError> tail_of(int fd, const struct stat& info) {
  const auto size = static_cast<std::size_t>(std::max<off_t>(info.st_size, 0));
  std::string tail(std::min(size, kTailBytes), '\0');
  std::size_t filled = 0;
  while (filled < tail.size()) {
    const auto at = static_cast<off_t>(size - tail.size() + filled);
    ssize_t got = ::pread(fd, tail.data() + filled, tail.size() - filled, at);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return os_error(errno);
    if (got == 0) break;  // it shrank meanwhile: what was read is its end
    filled += static_cast<std::size_t>(got);
  }
  tail.resize(filled);
  return tail;
}

std::optional<FileError> append_line(int fd, const struct stat& info, std::string_view word) {
  auto tail = tail_of(fd, info);
  if (auto* failed = std::get_if<FileError>(&tail)) return *failed;
  // One write: with O_APPEND it lands whole at the end, even past what
  // another program appended since we looked.
  if (int error = write_all(fd, line_to_append(std::get<std::string>(tail), word))) return os_error(error);
  if (int error = sync_fd(fd)) return os_error(error);
  return std::nullopt;
}

}  // namespace

std::optional<std::string> personal_words_path(const char* xdg_config_home, const char* home) {
  // Only an absolute XDG folder counts; a relative one is to be ignored.
  if (xdg_config_home && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/tintaleaf/palavras.txt";
  if (home && home[0] == '/') return std::string(home) + "/.config/tintaleaf/palavras.txt";
  return std::nullopt;
}

WordSet parse_personal_words(std::string_view text) {
  WordSet words;
  // About one word in ten bytes; reserving spares the set its rehashes.
  words.reserve(text.size() / 10 + 1);
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view word = trimmed(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (usable(word)) words.emplace(word);
  }
  return words;
}

PersonalWords read_personal_words(const std::string& path) {
  BytesResult read = read_regular_file(path, kMaxPersonalListBytes);
  if (auto* bytes = std::get_if<std::string>(&read)) return parse_personal_words(*bytes);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 && errno == ENOENT) return WordSet{};
  return std::get<FileError>(read);
}

std::string line_to_append(std::string_view tail, std::string_view word) {
  const std::size_t last_break = tail.rfind('\n');
  const bool crlf = last_break != std::string_view::npos && last_break > 0 && tail[last_break - 1] == '\r';
  const std::string_view line_break = crlf ? "\r\n" : "\n";
  std::string out;
  if (!tail.empty() && tail.back() != '\n') out += line_break;
  out += word;
  out += line_break;
  return out;
}

std::optional<FileError> add_personal_word(const std::string& path, std::string_view word) {
  // Looked at before it is opened, so that a device is not even opened
  // (opening some does something), and again once open.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno == ENOENT) return write_atomically(path, line_to_append({}, word));
    return os_error(errno);
  }
  if (!S_ISREG(info.st_mode)) return not_regular_file_error(info.st_mode);

  // Without O_NONBLOCK, a FIFO put at the path meanwhile would hold the
  // open until a reader came.
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (!fd.valid()) return os_error(errno);
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  if (!S_ISREG(info.st_mode)) return not_regular_file_error(info.st_mode);

  if (ours_to_rewrite(info)) {
    FileIdentity read_from;
    BytesResult old = read_regular_file(path, kMaxRewriteBytes, &read_from);
    // The bytes read are those of the file open here, unchanged since.
    if (auto* bytes = std::get_if<std::string>(&old); bytes && read_from == identity_of(info)) {
      fd.reset();
      std::string list = std::move(*bytes);
      list += line_to_append(list, word);
      return write_atomically(path, list);
    }
  }
  if (auto failed = append_line(fd.get(), info, word)) return failed;
  if (int error = fd.close_checked()) return os_error(error);
  return std::nullopt;
}

}  // namespace tl::spelling
