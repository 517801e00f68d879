// What the recovery journal costs per kept text on a large document: the
// first write (the whole text), then texts a few keys apart, each kept as the
// edit since the last one, and reading the journal back with its edits.
//
//   journal_keeps [--keeps N] [--keys K] [DOCUMENT]
//
// Without DOCUMENT, 100 MB of generated text. CPU is the whole process's
// (the store's worker does the writing while this thread waits for it), so
// it includes the kernel's work for the bytes written. Prints "key value"
// lines on standard output and a readable summary on standard error.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "files/read_regular_file.h"
#include "recovery/journal_files.h"
#include "recovery/journal_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpu_ms() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string generated(std::size_t size) {
  std::string text;
  text.reserve(size + 100);
  for (std::size_t i = 0; text.size() < size; ++i)
    text += "Parágrafo " + std::to_string(i) + " com algumas palavras, *ênfase* e `código`.\n\n";
  text.resize(size);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  int keeps = 20, keys = 10;
  std::string document;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--keeps") && i + 1 < argc) keeps = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--keys") && i + 1 < argc) keys = std::atoi(argv[++i]);
    else document = argv[i];
  }
  std::string bytes;
  if (document.empty()) {
    bytes = generated(std::size_t{100} << 20);
  } else {
    tl::BytesResult read = tl::read_regular_file(document, tl::max_document_bytes);
    if (!std::holds_alternative<std::string>(read)) {
      std::fprintf(stderr, "journal_keeps: cannot read %s\n", document.c_str());
      return 1;
    }
    bytes = std::move(std::get<std::string>(read));
  }
  auto text = std::make_shared<const tl::TextPieces>(bytes);
  const std::size_t size = bytes.size();
  bytes.clear();
  bytes.shrink_to_fit();

  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/journal-keeps-XXXXXX";
  if (!::mkdtemp(pattern.data())) {
    std::perror("journal_keeps: mkdtemp");
    return 1;
  }
  const std::string dir = pattern;
  struct Cleanup {
    std::string dir;
    ~Cleanup() { std::filesystem::remove_all(dir); }
  } cleanup{dir};
  auto store_owner = std::make_unique<tl::JournalStore>(dir, "bench");
  tl::JournalStore& store = *store_owner;
  auto keep = [&](const std::shared_ptr<const tl::TextPieces>& t) {
    store.keep(std::make_shared<const tl::UnsavedSnapshot>(tl::UnsavedSnapshot{"/bench/doc.md", t}));
    store.wait_idle();
  };
  double cpu = cpu_ms();
  Clock::time_point start = Clock::now();
  keep(text);
  const double first_cpu = cpu_ms() - cpu, first_ms = ms_since(start);
  const std::uint64_t first_bytes = store.bytes_written();

  double edit_cpu = 0, edit_ms = 0;
  std::size_t at = size / 2;
  for (int k = 0; k < keeps; ++k) {
    for (int key = 0; key < keys; ++key) {
      auto next = std::make_shared<tl::TextPieces>(*text);
      next->replace(at++, 0, "x");
      text = next;
    }
    cpu = cpu_ms();
    start = Clock::now();
    keep(text);
    edit_cpu += cpu_ms() - cpu;
    edit_ms += ms_since(start);
  }
  const double per_keep_bytes = static_cast<double>(store.bytes_written() - first_bytes) / keeps;

  const std::string file = tl::journal_path(dir, "bench");
  start = Clock::now();
  tl::DecodedJournal read = tl::read_claimed(tl::ClaimedJournal{dir, "bench", tl::UniqueFd(), file});
  const double read_ms = ms_since(start);
  const bool same = std::holds_alternative<tl::JournalContents>(read) &&
                    std::get<tl::JournalContents>(read).unsaved.text == text->joined();

  std::printf("journal.text_bytes %zu\n", size);
  std::printf("journal.first_write_bytes %llu\n", static_cast<unsigned long long>(first_bytes));
  std::printf("journal.first_write_cpu_ms %.3f\n", first_cpu);
  std::printf("journal.first_write_ms %.3f\n", first_ms);
  std::printf("journal.keep_bytes %.1f\n", per_keep_bytes);
  std::printf("journal.keep_cpu_ms %.4f\n", edit_cpu / keeps);
  std::printf("journal.keep_ms %.4f\n", edit_ms / keeps);
  std::printf("journal.read_back_ms %.3f\n", read_ms);
  std::printf("journal.read_back_same %d\n", same ? 1 : 0);
  std::fprintf(stderr,
               "journal of %zu bytes: first write %llu bytes, %.1f ms CPU (%.1f ms); each of %d keeps of %d keys: "
               "%.0f bytes, %.3f ms CPU (%.3f ms); read back with its edits in %.1f ms (%s)\n",
               size, static_cast<unsigned long long>(first_bytes), first_cpu, first_ms, keeps, keys, per_keep_bytes,
               edit_cpu / keeps, edit_ms / keeps, read_ms, same ? "the same text" : "DIFFERENT");
  store_owner.reset();
  return same ? 0 : 1;
}
