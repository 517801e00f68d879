/*
 * Runs a replace-all pass on a thread and hands its result back through an atomic flag. The pass
 * fills result_ before raising finished_, and take() joins the thread before moving the result
 * out. started_, size_ and thread_ have no lock, so the calls belong on one thread.
 */
#include "app/replace_job.h"

#include <algorithm>

namespace tl {

void ReplaceJob::cancel() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  stop_ = false;
  finished_ = false;
  started_ = false;
  result_ = {};
}

void ReplaceJob::start(std::string text, std::uint64_t revision, ReplaceRequest request,
                       std::function<void()> done) {
  cancel();
  started_ = true;
  size_ = text.size();
  reached_ = 0;
  thread_ = std::thread([this, text = std::move(text), revision, request = std::move(request),
                         done = std::move(done)] {
    // Not lowered like the background work: the user is waiting for this.
    search::Searcher searcher(request.query, request.options);
    FinishedReplace finished;
    finished.revision = revision;
    finished.done = searcher.replace_all(text, request.replacement, {.stop = &stop_, .reached = &reached_});
    // A stopped pass leaves finished_ false and skips done, so take() has nothing to give.
    if (finished.done.stopped) return;
    result_ = std::move(finished);
    // Pairs with the acquire in take(): whoever sees true there also sees result_ fully written.
    finished_.store(true, std::memory_order_release);
    if (done) done();
  });
}

double ReplaceJob::progress() const {
  if (size_ == 0) return 1;
  return std::min(1.0, static_cast<double>(reached_.load(std::memory_order_relaxed)) / static_cast<double>(size_));
}

std::optional<FinishedReplace> ReplaceJob::take() {
  if (!finished_.load(std::memory_order_acquire)) return std::nullopt;
  if (thread_.joinable()) thread_.join();
  finished_ = false;
  started_ = false;
  return std::move(result_);
}

void ReplaceJob::wait() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace tl
