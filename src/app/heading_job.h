#pragma once
// The outline's headings, listed on a thread of their own: a document of
// 10 MB takes md4c tens of milliseconds to read, which no frame may wait for.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/text_pieces.h"
#include "preview/blocks/heading_list.h"

namespace tl {

struct ListedHeadings {
  std::uint64_t revision = 0;        // of the text they were listed from
  std::vector<HeadingEntry> headings;
  std::vector<std::string> folded;   // each heading's text as the filter compares it
};

class HeadingJob {
 public:
  HeadingJob() = default;
  HeadingJob(const HeadingJob&) = delete;
  HeadingJob& operator=(const HeadingJob&) = delete;
  ~HeadingJob() { cancel(); }

  // Lists the headings of `text` (revision `revision`), dropping any job
  // under way; `done` is called on the job's thread when they are ready.
  // `front_matter`: the text is read as the preview reads it with that
  // feature on (heading_list.h).
  void start(std::string text, std::uint64_t revision, std::function<void()> done, bool front_matter = false);
  // The same from the text buffer's shared pieces, joined on the job's own
  // thread: handing the text over costs the frame nothing, whatever its size.
  void start(std::shared_ptr<const TextPieces> text, std::uint64_t revision, std::function<void()> done,
             bool front_matter = false);
  // A job is under way and has not finished.
  bool busy() const { return started_ && !finished_.load(std::memory_order_acquire); }
  // The job under way, or finished and not taken, is for this revision.
  bool started_for(std::uint64_t revision) const { return started_ && revision_ == revision; }
  // The finished job's headings, once.
  std::optional<ListedHeadings> take();
  // Tests and benches only, never a frame: waits until the job has finished.
  void wait();

 private:
  void cancel();
  void run(std::function<std::string()> text, std::uint64_t revision, std::function<void()> done, bool front_matter);

  std::thread thread_;
  std::atomic<bool> stop_{false}, finished_{false};
  ListedHeadings result_;
  std::uint64_t revision_ = 0;
  bool started_ = false;
};

}  // namespace tl
