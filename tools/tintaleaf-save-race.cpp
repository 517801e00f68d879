// Two writers save different texts to one file at the same moment, round
// after round, the way two editor windows would, and each round checks that
// no save told "saved" lost its text:
//  - the file afterwards holds one writer's text, whole (never a mix, never
//    a torn or empty file);
//  - when only one writer was told its save succeeded, the file holds its text;
//  - a writer told its save failed never finds its text in place;
//  - no temporary file is left in the directory.
//
//   tintaleaf-save-race [ROUNDS] [--size BYTES]
//       runs ROUNDS rounds (default 1000) in a fresh directory under TMPDIR
//       (else /tmp), prints one line of figures, and exits with status 1 when
//       any round went wrong.
#include <barrier>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "files/write_atomically.h"

namespace {

constexpr std::size_t default_size = 64u << 10;

// The text one writer saves in one round: different from the other writer's
// and from every other round's at its start, and as long as asked.
std::string content(char writer, unsigned long round, std::size_t size) {
  std::string text = "writer " + std::string(1, writer) + ", round " + std::to_string(round) + "\n";
  while (text.size() < size) text += writer == 'A' ? "abcdefghijklm\n" : "NOPQRSTUVWXYZ\n";
  return text;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Removes and counts everything in `dir` but the file `keep`.
int clear_leftovers(const std::string& dir, const std::string& keep) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().filename() == keep) continue;
    std::error_code ignored;
    std::filesystem::remove_all(entry.path(), ignored);
    ++count;
  }
  return count;
}

struct Figures {
  unsigned long both_saved = 0, one_saved = 0, none_saved = 0;
  unsigned long lost = 0, mixed = 0, failed_in_place = 0, leftovers = 0;
  bool clean() const { return lost == 0 && mixed == 0 && failed_in_place == 0 && leftovers == 0; }
};

int usage() {
  std::fprintf(stderr, "usage: tintaleaf-save-race [ROUNDS] [--size BYTES]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned long rounds = 1000;
  std::size_t size = default_size;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      size = std::strtoull(argv[++i], nullptr, 10);
    } else if (argv[i][0] != '-') {
      rounds = std::strtoul(argv[i], nullptr, 10);
    } else {
      return usage();
    }
  }
  if (rounds == 0 || size == 0) return usage();

  const char* base = std::getenv("TMPDIR");
  std::string dir = std::string(base && *base ? base : "/tmp") + "/tintaleaf-race-XXXXXX";
  if (::mkdtemp(dir.data()) == nullptr) {
    std::perror("tintaleaf-save-race: mkdtemp");
    return 1;
  }
  const std::string target = dir + "/notas.md";

  Figures figures;
  std::string before = "antes\n";
  {
    std::ofstream(target, std::ios::binary) << before;
  }
  for (unsigned long round = 0; round < rounds; ++round) {
    const std::string a = content('A', round, size), b = content('B', round, size);
    bool saved_a = false, saved_b = false;
    std::barrier start(2);
    std::thread other([&] {
      start.arrive_and_wait();
      saved_b = !tl::write_atomically(target, b);
    });
    start.arrive_and_wait();
    saved_a = !tl::write_atomically(target, a);
    other.join();

    const std::string after = read_file(target);
    const bool is_a = after == a, is_b = after == b;
    figures.both_saved += saved_a && saved_b;
    figures.one_saved += saved_a != saved_b;
    figures.none_saved += !saved_a && !saved_b;
    if (!is_a && !is_b && !(after == before && !saved_a && !saved_b)) {
      ++figures.mixed;
      std::fprintf(stderr, "round %lu: the file holds neither text whole (%zu bytes)\n", round, after.size());
    }
    if ((saved_a && !saved_b && !is_a) || (saved_b && !saved_a && !is_b)) {
      ++figures.lost;
      std::fprintf(stderr, "round %lu: a writer was told \"saved\" but its text is not in the file\n", round);
    }
    if ((is_a && !saved_a) || (is_b && !saved_b)) {
      ++figures.failed_in_place;
      std::fprintf(stderr, "round %lu: a writer was told its save failed, yet its text is in place\n", round);
    }
    if (int left = clear_leftovers(dir, "notas.md")) {
      figures.leftovers += static_cast<unsigned long>(left);
      std::fprintf(stderr, "round %lu: %d file(s) left beside the target\n", round, left);
    }
    before = after;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);

  std::printf(
      "rounds: %lu  both saved: %lu  one saved: %lu  none saved: %lu  lost saves: %lu  "
      "mixed or torn files: %lu  failed saves in place: %lu  files left over: %lu\n",
      rounds, figures.both_saved, figures.one_saved, figures.none_saved, figures.lost, figures.mixed,
      figures.failed_in_place, figures.leftovers);
  return figures.clean() ? 0 : 1;
}
