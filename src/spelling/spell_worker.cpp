/*
 * Checks spelling and finds suggestions on a thread of its own, so that the caller never waits for
 * a dictionary to load or a word to be looked up. Callers leave jobs and settings under `state_`;
 * the thread takes one job at a time, first brings the settings up to date, works without the
 * lock, then stores the outcome and calls `on_result_`. New settings wake nobody: they take effect
 * with the next job posted.
 */
#include "spelling/spell_worker.h"

#include <algorithm>
#include <utility>

#include "spelling/personal_words.h"
#include "spelling/speller.h"
#include "threads/background_priority.h"

namespace tl::spelling {
namespace {

constexpr std::size_t kMaxSuggestions = 5;

// Without a speller each line still comes back, with no wrong words, so that the table can mark it
// done instead of leaving it out.
CheckResults check(const Speller* speller, const CheckBatch& batch) {
  CheckResults out{batch.generation, batch.shape, {}};
  out.lines.reserve(batch.lines.size());
  for (const LineToCheck& line : batch.lines) {
    CheckedLine checked{line.line, line.stamp, {}};
    const std::string_view text = batch.text_of(line);
    if (speller)
      for (const WordSpan& w : words_to_check(text))
        if (!speller->correct(text.substr(w.begin, w.end - w.begin))) checked.wrong.push_back(w);
    out.lines.push_back(std::move(checked));
  }
  return out;
}

}  // namespace

SpellWorker::SpellWorker(std::function<void()> on_result)
    : on_result_(std::move(on_result)), thread_([this] { run(); }) {}

SpellWorker::~SpellWorker() {
  {
    std::lock_guard lock(state_);
    // Set under the lock, so that the thread cannot miss it between testing its condition and
    // going to sleep. Queued jobs are dropped, but one already running is finished before the join
    // returns.
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  thread_.join();
}

void SpellWorker::set_language(Dictionary dictionary) {
  std::lock_guard lock(state_);
  // A second call before the next job replaces the first, so only the last language is opened;
  // extra words pile up instead.
  wanted_language_ = std::move(dictionary);
}

void SpellWorker::load_personal_words(std::string path) {
  std::lock_guard lock(state_);
  wanted_list_ = std::move(path);
}

void SpellWorker::add_extra_words(std::vector<std::string> words) {
  std::lock_guard lock(state_);
  for (std::string& w : words) wanted_extra_.push_back(std::move(w));
}

std::optional<FileError> SpellWorker::take_personal_failure() {
  std::lock_guard lock(state_);
  return std::exchange(personal_failure_, std::nullopt);
}

void SpellWorker::post(CheckBatch batch) {
  {
    std::lock_guard lock(state_);
    jobs_.emplace_back(std::move(batch));
  }
  wake_.notify_one();
}

void SpellWorker::post(SuggestionRequest request) {
  {
    std::lock_guard lock(state_);
    jobs_.emplace_back(std::move(request));
  }
  wake_.notify_one();
}

std::optional<CheckResults> SpellWorker::take_results() {
  std::lock_guard lock(state_);
  if (results_.empty()) return std::nullopt;
  CheckResults r = std::move(results_.front());
  results_.pop_front();
  return r;
}

std::optional<Suggestions> SpellWorker::take_suggestions() {
  std::lock_guard lock(state_);
  return std::exchange(suggestions_, std::nullopt);
}

bool SpellWorker::language_failed() const {
  std::lock_guard lock(state_);
  return failed_;
}

void SpellWorker::wait_idle() {
  std::unique_lock lock(state_);
  // An empty queue is not enough, since the job being worked on has already left it.
  idle_.wait(lock, [this] { return jobs_.empty() && !working_; });
}

void SpellWorker::prepare() {
  std::optional<Dictionary> language;
  std::optional<std::string> list;
  std::vector<std::string> added;
  {
    std::lock_guard lock(state_);
    // Taking the settings out under the lock means each is handled once, and the slow file reading
    // below holds up no caller.
    language = std::exchange(wanted_language_, std::nullopt);
    list = std::exchange(wanted_list_, std::nullopt);
    added = std::exchange(wanted_extra_, {});
  }
  if (list) {
    PersonalWords read = read_personal_words(*list);
    if (auto* words = std::get_if<WordSet>(&read)) {
      // Words are only ever added here: a list read later joins those already known, and a failed
      // read leaves them as they were.
      if (extra_.empty()) extra_ = std::move(*words);
      else extra_.merge(*words);
    } else {
      std::lock_guard lock(state_);
      personal_failure_ = std::get<FileError>(std::move(read));
    }
  }
  for (std::string& w : added) extra_.insert(std::move(w));
  if (language) {
    speller_ = Speller::open(*language);
    if (speller_) speller_->set_extra_words(&extra_);
    std::lock_guard lock(state_);
    failed_ = speller_ == nullptr;
  }
}

void SpellWorker::run() {
  lower_own_priority();
  std::unique_lock lock(state_);
  for (;;) {
    wake_.wait(lock, [this] { return !jobs_.empty() || stopping_; });
    if (stopping_) return;
    auto job = std::move(jobs_.front());
    jobs_.pop_front();
    working_ = true;
    lock.unlock();

    prepare();
    std::optional<CheckResults> results;
    std::optional<Suggestions> suggestions;
    if (auto* batch = std::get_if<CheckBatch>(&job)) {
      results = check(speller_.get(), *batch);
    } else {
      auto& request = std::get<SuggestionRequest>(job);
      suggestions = Suggestions{request.id, speller_ ? speller_->suggest(request.word, kMaxSuggestions)
                                                     : std::vector<std::string>{}};
    }

    lock.lock();
    if (results) results_.push_back(std::move(*results));
    // Suggestions not yet taken are overwritten, while check results queue up in order.
    if (suggestions) suggestions_ = std::move(suggestions);
    working_ = false;
    idle_.notify_all();
    const bool wake = on_result_ != nullptr;
    lock.unlock();
    // Called with the lock released, so that the callback can itself take the results. `wait_idle`
    // may return before this call is made.
    if (wake) on_result_();
    lock.lock();
  }
}

}  // namespace tl::spelling
