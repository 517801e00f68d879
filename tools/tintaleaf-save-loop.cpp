// Saves two large, different contents to one path, one after the other, for
// ever, the way the editor saves a document. Killed at random moments by
// tests/e2e/crash_save.sh, it shows that a save interrupted at any point
// leaves the file as one of the two contents, whole.
//
//   tintaleaf-save-loop --references FIRST SECOND [--size BYTES]
//       writes the two contents to FIRST and SECOND and exits;
//   tintaleaf-save-loop TARGET [--size BYTES]
//       saves them alternately to TARGET until killed; exits with status 1 and
//       the reason on standard error when a save fails.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "files/write_atomically.h"

namespace {

constexpr std::size_t default_size = 8u << 20;

// Text that differs from the other content at every position and in length,
// so that a torn or mixed file cannot compare equal to either.
std::string content(int which, std::size_t size) {
  std::string text;
  text.reserve(size + 1024);
  std::uint32_t state = which == 0 ? 0x12345678u : 0x9abcdef0u;
  const char* letters = which == 0 ? "abcdefghijklm \n" : "NOPQRSTUVWXYZ.\n";
  const std::size_t length = which == 0 ? size : size + 1024;
  while (text.size() < length) {
    state = state * 1664525u + 1013904223u;
    text += letters[(state >> 16) % 15];
  }
  return text;
}

bool write_reference(const char* path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  out.close();
  return out.good();
}

int usage() {
  std::fprintf(stderr,
               "usage: tintaleaf-save-loop --references FIRST SECOND [--size BYTES]\n"
               "       tintaleaf-save-loop TARGET [--size BYTES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t size = default_size;
  if (argc >= 3 && std::strcmp(argv[argc - 2], "--size") == 0) {
    size = std::strtoull(argv[argc - 1], nullptr, 10);
    argc -= 2;
    if (size == 0) return usage();
  }

  const std::string first = content(0, size);
  const std::string second = content(1, size);

  if (argc == 4 && std::strcmp(argv[1], "--references") == 0) {
    if (write_reference(argv[2], first) && write_reference(argv[3], second)) return 0;
    std::perror("tintaleaf-save-loop: writing the references");
    return 1;
  }
  if (argc != 2 || argv[1][0] == '-') return usage();

  const std::string target = argv[1];
  // Begin with the content the file does not hold now, so that even a kill
  // during the first save catches the file between two different contents.
  struct stat info {};
  unsigned long start = ::stat(target.c_str(), &info) == 0 && static_cast<std::size_t>(info.st_size) == first.size();
  for (unsigned long round = start;; ++round) {
    if (auto failed = tl::write_atomically(target, round % 2 == 0 ? first : second)) {
      std::fprintf(stderr, "tintaleaf-save-loop: save %lu failed: %s\n", round, failed->text.c_str());
      return 1;
    }
  }
}
