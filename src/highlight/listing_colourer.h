#pragma once
// Colours listings by their language on a thread of its own, so that a frame
// never waits for the highlighter, nor for its module to load: a listing is
// drawn plain until its colours arrive, which changes no height (the same
// font, only other colours).
//
// A listing's colours are kept under a key the caller gives (a hash of its
// language and code), so that an unchanged listing is coloured once however
// often the text around it changes. They come in slices of lines, the first
// slice first: a listing of 100,000 lines shows its top coloured at once,
// and a listing asked for later (the one now in view) goes ahead of the
// rest of a long one. Lines over kLongLine bytes stay plain.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "contracts/code_highlighter.h"

namespace tl::highlight {

inline constexpr std::size_t kSliceLines = 512;
inline constexpr std::size_t kLongLine = 4096;
// Listings kept; the least recently asked for goes first.
inline constexpr std::size_t kKeptListings = 256;

// What is known of one listing's colours.
class ListingColours {
 public:
  // The spans of line `index` (empty when not known yet, or plain).
  std::span<const CodeSpan> line(std::size_t index) const;
  bool any() const { return !slices_.empty(); }
  bool complete() const { return complete_; }
  // No definition colours the listing's language.
  bool unknown() const { return unknown_; }

 private:
  friend class ListingColourer;
  std::vector<std::shared_ptr<const std::vector<std::vector<CodeSpan>>>> slices_;  // kSliceLines lines each
  bool complete_ = false;
  bool unknown_ = false;
  std::uint64_t last_asked = 0;
};

class ListingColourer {
 public:
  // `on_result` runs on the worker whenever colours are ready (to wake an
  // idle window); may be empty. A null highlighter colours nothing.
  ListingColourer(CodeHighlighter* highlighter, std::function<void()> on_result);
  ~ListingColourer();
  ListingColourer(const ListingColourer&) = delete;
  ListingColourer& operator=(const ListingColourer&) = delete;

  // On the frame's thread: takes what the worker has finished, once per frame.
  void begin_frame();
  // The colours of the listing `key` as far as they are known, asking the
  // worker for them the first time; never waits.
  const ListingColours& colours(std::uint64_t key, std::string_view language, std::string_view code);
  // The colours kept under `key`, asking for nothing (an editor shows a
  // listing's last colours while those of its edited text are made).
  const ListingColours* kept(std::uint64_t key) const {
    const auto it = known_.find(key);
    return it == known_.end() ? nullptr : &it->second;
  }

  // Tests and benches only, never a frame: waits until no job waits or
  // runs, then takes the results.
  void wait_idle();

 private:
  struct Job {
    std::uint64_t key = 0;
    std::string language;
    std::shared_ptr<const std::string> code;
    // Progress, for a job put back behind newer ones.
    std::vector<std::string_view> lines;
    std::size_t next_line = 0;
    std::optional<std::string> definition;
    bool started = false;
    CodeLineState state;
  };
  struct Result {
    std::uint64_t key = 0;
    std::shared_ptr<const std::vector<std::vector<CodeSpan>>> slice;  // absent: see `unknown`
    bool unknown = false;
    bool last = false;
  };

  void run();
  // One slice of `job`; false when the job is finished.
  bool step(Job& job, std::vector<Result>& out);
  void take_results();
  void evict();

  CodeHighlighter* highlighter_;
  std::function<void()> on_result_;
  // The frame's side.
  std::unordered_map<std::uint64_t, ListingColours> known_;
  std::uint64_t frame_ = 0;
  ListingColours none_;
  // Shared with the worker.
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> jobs_;  // newest first
  std::vector<std::uint64_t> forgotten_;  // keys evicted while the worker may still colour them
  std::vector<Result> results_;
  bool working_ = false, stopping_ = false;
  std::thread thread_;  // started by the first job
};

}  // namespace tl::highlight
