#pragma once
// "Substituir tudo" over a long text, on a thread of its own: one pass over
// a copy of the text that says how far it got and stops when asked, so that
// the window keeps drawing, shows the progress and takes Escape meanwhile.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "search/search.h"

namespace tl {

struct ReplaceRequest {
  std::string query;
  search::SearchOptions options;
  std::string replacement;
};

struct FinishedReplace {
  std::uint64_t revision = 0;  // of the text it was made from
  search::ReplacedAll done;
};

class ReplaceJob {
 public:
  ReplaceJob() = default;
  ReplaceJob(const ReplaceJob&) = delete;
  ReplaceJob& operator=(const ReplaceJob&) = delete;
  ~ReplaceJob() { cancel(); }

  // Replaces in `text` (revision `revision`), dropping any job under way;
  // `done` is called on the job's thread when the pass has ended.
  void start(std::string text, std::uint64_t revision, ReplaceRequest request, std::function<void()> done);
  // A job was started and its result not taken yet.
  bool under_way() const { return started_; }
  // How far the pass has gone, from 0 to 1.
  double progress() const;
  // The finished job's result, once.
  std::optional<FinishedReplace> take();
  // Stops the job and forgets it.
  void cancel();
  // Tests and benches only, never a frame: waits until the job has finished.
  void wait();

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false}, finished_{false};
  std::atomic<std::size_t> reached_{0};
  std::size_t size_ = 0;
  FinishedReplace result_;
  bool started_ = false;
};

}  // namespace tl
