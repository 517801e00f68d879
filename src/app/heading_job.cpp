/*
 * Lists a text's headings on a worker thread, with a folded copy of each for the filter, and hands
 * the list over once. Both starts wrap their text in a callable for run, which ends the job before
 * it and spawns the thread. The worker fills result_ and then raises finished_; take moves result_
 * out after seeing that flag and joining. thread_, revision_ and started_ have no lock, so one
 * thread must make the calls.
 */
#include "app/heading_job.h"

#include <algorithm>

#include "search/text_fold.h"
#include "threads/background_priority.h"

namespace tl {

void HeadingJob::cancel() {
  // The flag comes down after the join, or a worker still listing could miss it. Clearing
  // finished_ drops a result nobody took.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  stop_ = false;
  finished_ = false;
  started_ = false;
}

void HeadingJob::start(std::string text, std::uint64_t revision, std::function<void()> done, bool front_matter) {
  run([text = std::move(text)]() mutable { return std::move(text); }, revision, std::move(done), front_matter);
}

void HeadingJob::start(std::shared_ptr<const TextPieces> text, std::uint64_t revision, std::function<void()> done,
                       bool front_matter) {
  run([text = std::move(text)] { return text ? text->joined() : std::string(); }, revision, std::move(done),
      front_matter);
}

void HeadingJob::run(std::function<std::string()> text_of, std::uint64_t revision, std::function<void()> done,
                     bool front_matter) {
  cancel();
  revision_ = revision;
  started_ = true;
  thread_ = std::thread([this, text_of = std::move(text_of), revision, done = std::move(done), front_matter] {
    lower_own_priority();
    const std::string text = text_of();
    if (stop_) return;
    ListedHeadings listed;
    listed.revision = revision;
    listed.headings = list_headings(text, &stop_, front_matter);
    // Folded here, once, so that filtering as the user types only compares.
    search::TextFold fold(search::CaseRule::Fold, search::AccentRule::Drop);
    listed.folded.reserve(listed.headings.size());
    for (const HeadingEntry& h : listed.headings) {
      if (stop_) return;
      listed.folded.push_back(fold.of_text(h.text));
    }
    result_ = std::move(listed);
    finished_.store(true, std::memory_order_release);
    // This thread is still running, so done must not call take, start or wait: each would join it
    // from itself.
    if (done) done();
  });
}

std::optional<ListedHeadings> HeadingJob::take() {
  if (!finished_.load(std::memory_order_acquire)) return std::nullopt;
  if (thread_.joinable()) thread_.join();
  finished_ = false;
  started_ = false;
  return std::move(result_);
}

void HeadingJob::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tl
