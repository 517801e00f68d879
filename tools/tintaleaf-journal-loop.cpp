// Types and saves a document the way the editor does, keeping its recovery
// journal with the editor's own code (the keeper's timing, the store's worker,
// the claim of journals left behind, the adoption of a recovered one), until
// it is killed. Each start first recovers what the previous, killed, run left
// and checks it against what that run had confirmed. Driven by
// tests/e2e/crash_journal.sh, which kills it at random moments.
//
//   tintaleaf-journal-loop JOURNAL_DIR DOCUMENT PROGRESS [--check]
//
// The text is always a prefix of one endless, fixed character sequence
// (accented letters, an emoji, line feeds), so any recovered text can be
// checked byte for byte by its length alone. PROGRESS receives one line per
// confirmation: "J n" once a journal of n characters is on disk, "S n" once
// the document is saved with n characters. The first line printed on
// standard output is the check of what the previous run left:
//   ok|LOST|CORRUPT required=N recovered=N from=journal|file stale=0|1 twice=0|1
// With --check the program stops after that line.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "document/utf8.h"
#include "files/write_atomically.h"
#include "recovery/journal_files.h"
#include "recovery/journal_keeper.h"
#include "recovery/journal_store.h"

namespace {

// Character number `i` of the sequence.
const char* character(std::uint64_t i) {
  static const char* const alphabet[] = {"a", "b", "c", "d", "e", "o", "s", "t", " ", " ", "\n",
                                         "ç", "ã", "é", "—", "🌿", "x", "y", "z", ".", ","};
  std::uint64_t h = (i + 1) * 0x9E3779B97F4A7C15ull;
  h ^= h >> 31;
  return alphabet[h % (sizeof alphabet / sizeof alphabet[0])];
}

std::string sequence(std::uint64_t from, std::uint64_t count) {
  std::string out;
  for (std::uint64_t i = from; i < from + count; ++i) out += character(i);
  return out;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Characters of `text` when it is a prefix of the sequence; -1 otherwise.
long long prefix_length(const std::string& text) {
  const std::uint64_t n = tl::utf8::char_count(text);
  return sequence(0, n) == text ? static_cast<long long>(n) : -1;
}

// The longest length the previous run confirmed.
long long required_length(const std::string& progress) {
  std::istringstream lines(read_all(progress));
  std::string kind;
  long long n = 0, required = 0;
  while (lines >> kind >> n) required = n;
  return required;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: tintaleaf-journal-loop JOURNAL_DIR DOCUMENT PROGRESS [--check]\n");
    return 2;
  }
  const std::string dir = argv[1], document = argv[2], progress = argv[3];
  const bool check_only = argc > 4 && std::strcmp(argv[4], "--check") == 0;

  tl::JournalStore store(dir);
  tl::Document doc;
  doc.path = document;
  std::string text, saved = read_all(document);  // the text being typed, and what the file holds

  // What the killed run left: its journal (claimed as a new editor would), or the saved file.
  const long long required = required_length(progress);
  std::vector<tl::ClaimedJournal> left = tl::claim_left_behind(dir, store.name());
  const char* verdict = "ok";
  const char* from = "file";
  long long recovered = prefix_length(saved);
  bool stale = false;
  // Two journals: the run was killed while adopting, between writing its
  // own and removing the one it recovered. Offered twice, lost never.
  const bool twice = left.size() > 1;
  std::optional<tl::ClaimedJournal> adopted;
  if (recovered < 0 || left.size() > 2) verdict = "CORRUPT";
  text = saved;
  for (tl::ClaimedJournal& claimed : left) {
    tl::DecodedJournal decoded = tl::read_claimed(claimed);
    auto* contents = std::get_if<tl::JournalContents>(&decoded);
    const long long in_journal = contents && contents->unsaved.path == document ? prefix_length(contents->unsaved.text) : -1;
    if (in_journal < 0) {
      verdict = "CORRUPT";
      continue;
    }
    // A journal older than the saved file: the save's removal of it was cut short.
    if (in_journal < recovered) {
      stale = true;
      tl::remove_claimed(std::move(claimed));
      continue;
    }
    if (adopted) tl::remove_claimed(std::move(*adopted));
    recovered = in_journal;
    from = "journal";
    text = contents->unsaved.text;
    adopted = std::move(claimed);
  }
  if (std::strcmp(verdict, "ok") == 0 && recovered < required) verdict = "LOST";
  std::printf("%s required=%lld recovered=%lld from=%s stale=%d twice=%d\n", verdict, required, recovered, from,
              stale ? 1 : 0, twice ? 1 : 0);
  std::fflush(stdout);
  if (check_only || std::strcmp(verdict, "ok") != 0) return std::strcmp(verdict, "ok") == 0 ? 0 : 1;

  std::FILE* log = std::fopen(progress.c_str(), "w");
  if (!log) return 1;
  auto confirm = [&](char kind, long long n) {
    std::fprintf(log, "%c %lld\n", kind, n);
    std::fflush(log);
  };

  std::uint64_t revision = 1;
  tl::JournalKeeper keeper(&store);
  auto pieces = [&text] { return std::make_shared<const tl::TextPieces>(text); };
  if (adopted) keeper.adopt(doc, pieces(), revision, text != saved, std::move(*adopted));
  std::mt19937_64 random(static_cast<std::uint64_t>(::getpid()) * 7919u);
  double now = 0;  // the frame clock, running far faster than the wall clock
  long long length = recovered;
  long long handed = -1;  // the length last handed to the journal
  for (;;) {
    // A burst of typing, then a pause of random length.
    const auto typed = static_cast<std::uint64_t>(1 + random() % 12);
    text += sequence(static_cast<std::uint64_t>(length), typed);
    length += static_cast<long long>(typed);
    ++revision;
    now += 0.05 + static_cast<double>(random() % 1000) / 1000.0 * 2.2;
    keeper.update(doc, pieces(), revision, true, false, now);
    // The keeper hands over when nothing more waits for it.
    if (keeper.next_wake_time() == std::numeric_limits<double>::infinity()) handed = length;

    if (random() % 40 == 0) {
      if (auto failed = tl::write_atomically(document, text)) {
        std::fprintf(stderr, "save failed: %s\n", failed->text.c_str());
        return 1;
      }
      saved = text;
      ++revision;
      keeper.update(doc, pieces(), revision, false, false, now);
      handed = -1;
      confirm('S', length);
    } else if (handed >= 0 && random() % 3 == 0) {
      // Now and then wait for the worker, to learn what is surely on disk.
      store.wait_idle();
      if (store.last_error() == 0) confirm('J', handed);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300 + random() % 700));
  }
}
