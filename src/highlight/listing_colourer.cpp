/*
 * Colours code listings on one worker thread and hands the spans back slice by slice. colours()
 * records a listing in known_ and queues a job; run() pops it, step() colours up to kSliceLines
 * lines, and the outcome waits in results_ until begin_frame() moves it into known_. known_ and
 * frame_ stay with the calling thread and take no lock, while jobs_, results_, forgotten_ and the
 * two flags are shared under mutex_. begin_frame() belongs before a frame's colours() calls,
 * because eviction spares what the current frame has asked for.
 */
#include "highlight/listing_colourer.h"

#include <algorithm>
#include <utility>

#include "highlight/listing_language.h"

namespace tl::highlight {
namespace {

// The views point into `code`, which must outlive them. A trailing newline adds an empty last line
// and empty code gives one empty line, so the result is never empty: "a\nb\n" gives "a", "b" and
// "".
std::vector<std::string_view> split_lines(std::string_view code) {
  std::vector<std::string_view> lines;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = code.find('\n', begin);
    if (end == std::string_view::npos) {
      lines.push_back(code.substr(begin));
      return lines;
    }
    lines.push_back(code.substr(begin, end - begin));
    begin = end + 1;
  }
}

}  // namespace

std::span<const CodeSpan> ListingColours::line(std::size_t index) const {
  const std::size_t slice = index / kSliceLines;
  if (slice >= slices_.size()) return {};
  const auto& lines = *slices_[slice];
  const std::size_t at = index % kSliceLines;
  return at < lines.size() ? std::span<const CodeSpan>(lines[at]) : std::span<const CodeSpan>();
}

ListingColourer::ListingColourer(CodeHighlighter* highlighter, std::function<void()> on_result)
    : highlighter_(highlighter), on_result_(std::move(on_result)) {}

ListingColourer::~ListingColourer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ListingColourer::begin_frame() {
  ++frame_;
  take_results();
}

const ListingColours& ListingColourer::colours(std::uint64_t key, std::string_view language, std::string_view code) {
  if (!highlighter_) return none_;
  auto it = known_.find(key);
  if (it != known_.end()) {
    it->second.last_asked = frame_;
    return it->second;
  }
  // A known key returned above without looking at `language` or `code`, so changed text needs a
  // new key to be coloured again.
  ListingColours& entry = known_[key];
  entry.last_asked = frame_;
  {
    std::lock_guard lock(mutex_);
    Job job;
    job.key = key;
    job.language = std::string(language);
    // Held through a pointer because job.lines views this text: the string must keep its address
    // while the Job is moved in and out of the queue.
    job.code = std::make_shared<const std::string>(code);
    jobs_.push_front(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
  if (known_.size() > kKeptListings) evict();
  return known_.at(key);  // evict never takes the listing just asked for
}

void ListingColourer::evict() {
  auto oldest = known_.end();
  for (auto it = known_.begin(); it != known_.end(); ++it)
    if (it->second.last_asked < frame_ && (oldest == known_.end() || it->second.last_asked < oldest->second.last_asked))
      oldest = it;
  if (oldest == known_.end()) return;  // every listing kept is drawn in this frame
  const std::uint64_t key = oldest->first;
  // Erasing the entry ends every reference and span taken from it. A waiting job can be taken off
  // the queue here; one already running is stopped through forgotten_.
  known_.erase(oldest);
  std::lock_guard lock(mutex_);
  std::erase_if(jobs_, [key](const Job& job) { return job.key == key; });
  forgotten_.push_back(key);
}

void ListingColourer::take_results() {
  std::vector<Result> results;
  {
    std::lock_guard lock(mutex_);
    results.swap(results_);
  }
  for (Result& r : results) {
    auto it = known_.find(r.key);
    if (it == known_.end()) continue;  // evicted meanwhile
    ListingColours& entry = it->second;
    if (r.unknown) entry.unknown_ = true;
    // line() finds slices by position, so a listing's results must arrive in line order.
    if (r.slice) entry.slices_.push_back(std::move(r.slice));
    if (r.last) entry.complete_ = true;
  }
}

void ListingColourer::wait_idle() {
  {
    std::unique_lock lock(mutex_);
    // A running job has left jobs_, so an empty queue alone does not mean the work is done.
    idle_.wait(lock, [this] { return jobs_.empty() && !working_; });
  }
  take_results();
}

bool ListingColourer::step(Job& job, std::vector<Result>& out) {
  if (!job.started) {
    job.started = true;
    job.lines = split_lines(*job.code);
    const std::optional<std::string> name = listing_language(job.language);
    // Loads the module on the first listing (on this thread, never a frame's).
    if (name) job.definition = highlighter_->definition_for(*name);
    if (!job.definition) {
      out.push_back({job.key, nullptr, true, true});
      return false;
    }
  }
  // 1000 lines make a slice of 512 and then one of 488.
  const std::size_t n = std::min(kSliceLines, job.lines.size() - job.next_line);
  std::vector<std::string_view> lines(job.lines.begin() + static_cast<std::ptrdiff_t>(job.next_line),
                                      job.lines.begin() + static_cast<std::ptrdiff_t>(job.next_line + n));
  // A line of megabytes (minified code, data) is left plain: colouring it
  // would hold the worker for long and show nothing one could read.
  std::vector<bool> long_line(n, false);
  for (std::size_t i = 0; i < n; ++i)
    if (lines[i].size() > kLongLine) {
      // Blanked rather than removed, so that the lines after it keep their indexes.
      long_line[i] = true;
      lines[i] = {};
    }
  HighlightedLines coloured = highlighter_->highlight(*job.definition, lines, job.state);
  coloured.lines.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    if (long_line[i]) coloured.lines[i].clear();
    // Spans past the line's end are the highlighter's mistake, not ours to draw.
    std::erase_if(coloured.lines[i], [len = lines[i].size()](const CodeSpan& s) { return s.end > len || s.begin >= s.end; });
  }
  // Carried into the next slice, so that a construct spanning lines, such as a block comment, goes
  // on across the boundary.
  job.state = std::move(coloured.end);
  job.next_line += n;
  const bool last = job.next_line >= job.lines.size();
  out.push_back({job.key, std::make_shared<const std::vector<std::vector<CodeSpan>>>(std::move(coloured.lines)), false,
                 last});
  return !last;
}

void ListingColourer::run() {
  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    forgotten_.clear();
    working_ = true;
    bool more = true;
    while (more) {
      // Unlocked while colouring, or a frame calling colours() would wait for the whole slice.
      lock.unlock();
      std::vector<Result> out;
      more = step(job, out);
      lock.lock();
      const bool dropped = stopping_ || std::find(forgotten_.begin(), forgotten_.end(), job.key) != forgotten_.end();
      forgotten_.clear();
      if (dropped) break;
      for (Result& r : out) results_.push_back(std::move(r));
      if (on_result_) {
        // The callback runs without the lock, since mutex_ is not recursive and a callback
        // reaching back into this object would deadlock.
        lock.unlock();
        on_result_();
        lock.lock();
      }
      // Listings asked for since go first; this one goes on after them.
      if (more && !jobs_.empty()) {
        jobs_.push_back(std::move(job));
        break;
      }
    }
    working_ = false;
    if (jobs_.empty()) idle_.notify_all();
    if (stopping_) return;
  }
}

}  // namespace tl::highlight
