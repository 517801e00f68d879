#pragma once
// Checks lines and finds suggestions on a thread of its own: opening a
// dictionary takes half a second and checking a megabyte a good part of
// one, and the frame must never wait for either. The thread owns the
// Speller (Hunspell is not thread-safe) and opens the language asked for
// before the next job.
//
// Jobs run in the order they were posted; the frame keeps one batch of lines
// out at a time and takes its result when there is one.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>
#include <variant>
#include <vector>

#include "files/file_error.h"
#include "spelling/dictionaries.h"
#include "spelling/line_marks.h"

namespace tl::spelling {

class Speller;

struct SuggestionRequest {
  std::uint64_t id = 0;
  std::string word;
};

struct Suggestions {
  std::uint64_t id = 0;
  std::vector<std::string> words;
};

class SpellWorker {
 public:
  // `on_result` runs on the worker's thread when a result is ready, so that
  // an idle window wakes up to show it; it may be empty.
  explicit SpellWorker(std::function<void()> on_result = {});
  ~SpellWorker();
  SpellWorker(const SpellWorker&) = delete;
  SpellWorker& operator=(const SpellWorker&) = delete;

  // The language for the jobs posted from now on.
  void set_language(Dictionary dictionary);
  // Reads the personal word list at `path` before the next job, here on the
  // worker's thread: a list of a million words takes a good part of a
  // second to read, which the first frame must not wait for. Its words are
  // taken as correct from then on.
  void load_personal_words(std::string path);
  // More words taken as correct besides the dictionary's (added to the list
  // or ignored), from the next job on.
  void add_extra_words(std::vector<std::string> words);
  void post(CheckBatch batch);
  void post(SuggestionRequest request);

  std::optional<CheckResults> take_results();
  std::optional<Suggestions> take_suggestions();
  // The language asked for could not be opened; its jobs came back empty.
  bool language_failed() const;
  // Why the personal list could not be read, once.
  std::optional<FileError> take_personal_failure();

  // Tests and benches only, never a frame: waits until no job waits or runs.
  void wait_idle();

 private:
  void run();
  void prepare();  // on the thread: reads the list, takes the extra words, opens the language

  std::function<void()> on_result_;
  mutable std::mutex state_;
  std::condition_variable wake_, idle_;
  std::deque<std::variant<CheckBatch, SuggestionRequest>> jobs_;
  std::optional<Dictionary> wanted_language_;
  std::optional<std::string> wanted_list_;
  std::vector<std::string> wanted_extra_;
  std::deque<CheckResults> results_;
  std::optional<Suggestions> suggestions_;
  std::optional<FileError> personal_failure_;
  bool working_ = false, stopping_ = false, failed_ = false;

  // Only the worker's thread touches these; the Speller looks words up in
  // `extra_`, declared first so that it outlives the Speller.
  std::unordered_set<std::string> extra_;
  std::unique_ptr<Speller> speller_;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace tl::spelling
