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
  // Words taken as correct besides the dictionary's.
  void set_extra_words(std::unordered_set<std::string> words);
  void post(CheckBatch batch);
  void post(SuggestionRequest request);

  std::optional<CheckResults> take_results();
  std::optional<Suggestions> take_suggestions();
  // The language asked for could not be opened; its jobs came back empty.
  bool language_failed() const;

  // Tests and benches only, never a frame: waits until no job waits or runs.
  void wait_idle();

 private:
  void run();
  void prepare();  // on the thread: opens the language, takes the extra words

  std::function<void()> on_result_;
  mutable std::mutex state_;
  std::condition_variable wake_, idle_;
  std::deque<std::variant<CheckBatch, SuggestionRequest>> jobs_;
  std::optional<Dictionary> wanted_language_;
  std::optional<std::unordered_set<std::string>> wanted_extra_;
  std::deque<CheckResults> results_;
  std::optional<Suggestions> suggestions_;
  bool working_ = false, stopping_ = false, failed_ = false;

  // Only the worker's thread touches these.
  std::unique_ptr<Speller> speller_;
  std::unordered_set<std::string> extra_;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace tl::spelling
