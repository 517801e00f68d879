#include "app/files/read_text.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "app/files/unique_fd.h"
#include "document/utf8.h"

namespace tl {

ReadResult read_text_file(const std::string& path, FileIdentity* read_from) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.valid()) return os_error(errno);

  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return os_error(errno);
  // Opening a directory for reading succeeds; say what is wrong at once.
  if (S_ISDIR(info.st_mode)) return os_error(EISDIR);
  if (read_from) *read_from = identity_of(info);

  // The size is only a hint (files in /proc claim 0, a file may grow while it
  // is read): one spare byte lets the read that finds the end fit without a
  // reallocation, and the loop grows the buffer whenever it fills.
  std::string bytes;
  std::size_t hint = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) + 1 : 8192;
  bytes.resize(hint);
  std::size_t filled = 0;
  for (;;) {
    if (filled == bytes.size()) bytes.resize(bytes.size() * 2);
    ssize_t got = ::read(fd.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      return os_error(errno);
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);

  if (!utf8::is_valid(bytes)) return invalid_utf8_error();
  return bytes;
}

void strip_leading_boms(std::string& text) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  std::size_t start = 0;
  while (std::string_view(text).substr(start, bom.size()) == bom) start += bom.size();
  text.erase(0, start);
}

}  // namespace tl
