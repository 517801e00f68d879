#include "files/temporary_file.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

#include "document/path_parts.h"

namespace tl {
namespace {

// 62^6 names: two writers of one file meet on a name about once in 10^10
// saves, and then simply draw again.
constexpr int kSuffixLength = 6;
constexpr int kMaxAttempts = 100;

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// The system's random bytes; where it cannot give them, the clock and the
// process id still make names that differ from writer to writer.
std::uint64_t random_bits() {
  std::uint64_t bits = 0;
  if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) == static_cast<ssize_t>(sizeof bits)) return bits;
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  bits = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
         (static_cast<std::uint64_t>(::getpid()) << 40) ^ reinterpret_cast<std::uintptr_t>(&bits);
  return bits * 0x9E3779B97F4A7C15u;
}

}  // namespace

std::string directory_of(std::string_view target) {
  if (auto dir = path::parent(target)) return *dir;
  return !target.empty() && target.front() == '/' ? "/" : "";
}

std::string random_suffix() {
  constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::uint64_t bits = random_bits();
  std::string suffix;
  for (int i = 0; i < kSuffixLength; ++i) {
    suffix += alphabet[bits % alphabet.size()];
    bits /= alphabet.size();
  }
  return suffix;
}

std::string temporary_sibling(std::string_view target, std::string_view suffix) {
  auto name = path::file_name(target);
  std::string shown = name ? path::display(*name) : std::string("documento.md");
  return join(directory_of(target), "." + shown + "." + std::string(suffix) + ".tmp");
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::move(other.fd_)),
      path_(std::move(other.path_)),
      dir_fd_(other.dir_fd_),
      name_(std::exchange(other.name_, std::string())) {}

TemporaryFile::~TemporaryFile() {
  fd_.reset();
  if (!name_.empty()) ::unlinkat(dir_fd_, name_.c_str(), 0);
}

std::variant<TemporaryFile, FileError> create_temporary_in(int dir_fd, std::string_view target,
                                                           const SuffixSource& suffixes) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    std::string path = temporary_sibling(target, suffixes());
    std::string name = dir_fd == AT_FDCWD ? path : path.substr(path.rfind('/') + 1);
    // Private from the first moment: whoever opens a file keeps access to it
    // whatever its mode later becomes, so a file born readable by others
    // would let them read the text written into it afterwards.
    UniqueFd fd(dir_fd == AT_FDCWD ? ::open(path.c_str(), flags, 0600) : ::openat(dir_fd, name.c_str(), flags, 0600));
    if (fd.valid()) return TemporaryFile(std::move(fd), std::move(path), dir_fd, std::move(name));
    if (errno != EEXIST) return os_error(errno);
  }
  return os_error(EEXIST);
}

std::variant<TemporaryFile, FileError> create_temporary(std::string_view target, const SuffixSource& suffixes) {
  return create_temporary_in(AT_FDCWD, target, suffixes);
}

}  // namespace tl
