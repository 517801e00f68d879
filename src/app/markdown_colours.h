#pragma once
// The editor pane's Markdown colours: the runs of a whole parse (from the
// same md4c reading as the preview's), made on a thread of their own, and
// what the frame does until a parse covers the text it shows.
//
// Runs belong to the revision of the text they were parsed from. The rows
// in view map back through the buffer's edit stream to that revision: a
// line no edit touched takes its old runs, moved by the bytes the edits
// before it added or took; a line an edit touched (and every line before
// the first parse) gets a parse of its own, a few microseconds, so a key
// never waits for the whole parse and nothing flickers or shifts. So the
// frame's cost is the visible rows', whatever the document's size.
//
// One parse at a time, of the newest text. After an edit the worker reads
// again only the stretch the edit can change (app/markdown_patch.h), a
// copy of a few hundred bytes; the whole text is copied for the worker
// only when that cannot be (a text just loaded, a fence left open, a link
// definition edited), and a text of many megabytes only once typing has
// paused (the copy is a few milliseconds a megabyte).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/markdown_patch.h"
#include "document/source_style.h"
#include "text/text_buffer.h"
#include "ui/editor/text_colours.h"

namespace tl {
namespace highlight {
class ListingColourer;
}

class MarkdownColours final : public TextColours {
 public:
  // Texts up to this size are copied for a parse at once; larger ones wait
  // for a pause in typing of kPause seconds.
  static constexpr std::size_t kCopyAtOnce = 4u << 20;
  static constexpr double kPause = 0.3;

  // `on_result` runs on the worker's thread when a parse has finished, so
  // that an idle window wakes up to show it; it may be empty.
  explicit MarkdownColours(std::function<void()> on_result = {});
  ~MarkdownColours() override;
  MarkdownColours(const MarkdownColours&) = delete;
  MarkdownColours& operator=(const MarkdownColours&) = delete;

  // Before the editor draws: takes a finished parse, and posts the text
  // when it changed and its turn has come. `buffer` stays the same one.
  void update(const editor::TextBuffer& buffer, double now);
  // Colouring turned off: the runs go (a later update parses afresh).
  void forget();

  void styles(std::string_view text, std::size_t from, std::size_t to, std::vector<StyledStretch>& out) override;

  // Where the lines of a fenced listing that names a language get their
  // colours by it (on that colourer's thread, for the listings in view);
  // none: plain code. Taken once the runs are those of the text as it is.
  void set_listings(highlight::ListingColourer* listings) { listings_ = listings; }

  // When the next post is due (+infinity while nothing waits).
  double next_wake_time() const;
  // True when the runs are those of the buffer's text as it is.
  bool caught_up() const;
  // Bytes held by the runs (the copy for a parse is the worker's, and goes
  // when the parse ends).
  std::size_t bytes() const { return parsed_ ? parsed_->runs.bytes() : 0; }

  // Tests and benches only, never a frame: waits until no parse waits or runs.
  void wait_idle();

 private:
  // The whole text, or a stretch of it to read into the runs it changed.
  struct Job {
    std::uint64_t revision = 0;
    std::shared_ptr<const std::string> text;
    std::shared_ptr<const ParsedColours> base;
    PatchPlace place;
    std::string stretch;
    std::size_t size = 0;
    std::optional<editor::TextChange> edit;  // the one edit since `base`, when there was one
  };
  struct Result {
    std::uint64_t revision = 0;
    std::shared_ptr<const ParsedColours> parsed;  // none: the stretch could not be read alone
    bool redraw = true;                            // the window shows something else until it takes them
  };
  void run();
  bool busy() const;
  // Appends the styles of line [begin, end] (its line feed included) from
  // a parse of the line alone.
  void local_styles(std::string_view text, std::size_t begin, std::size_t end, std::size_t from, std::size_t to,
                    bool in_code, std::vector<StyledStretch>& out) const;

  // Splits the code stretches of out[first...] by their listing's colours.
  void colour_listings(std::string_view text, std::size_t first, std::vector<StyledStretch>& out);

  const editor::TextBuffer* buffer_ = nullptr;
  highlight::ListingColourer* listings_ = nullptr;
  // A listing lately in view, kept in step with the edits, so that while
  // its edited code is coloured anew (and before the runs catch up) it is
  // drawn in its last colours rather than plain.
  struct ShownListing {
    std::uint64_t revision = 0;       // of the text the offsets below are in
    std::size_t code_begin = 0, code_end = 0;
    std::string language;
    std::uint64_t key = 0;            // of its code in that text (0: not made yet)
    std::uint64_t coloured_key = 0;   // the last key it was drawn in the colours of
    std::size_t coloured_lines = 0;   // its line count then
    std::size_t edited_from = SIZE_MAX;  // bytes into the code of the first edit since
  };
  std::vector<ShownListing> shown_;
  // Shared with a stretch's job, which reads them while the frame does.
  std::shared_ptr<const ParsedColours> parsed_;
  std::uint64_t runs_revision_ = 0;
  bool whole_due_ = false;            // the next post is the whole text
  std::uint64_t seen_revision_ = UINT64_MAX;  // of the last update (none yet)
  double changed_at_ = 0;             // when the text last changed
  bool post_due_ = false;             // the text differs from what was last posted
  bool post_waits_ = false;           // and a post waits for its turn
  std::uint64_t posted_revision_ = 0;
  double now_ = 0;

  std::function<void()> on_result_;
  mutable std::mutex state_;
  std::condition_variable wake_, idle_;
  std::optional<Job> job_;
  std::optional<Result> result_;
  std::vector<std::shared_ptr<const ParsedColours>> discarded_;
  bool parsing_ = false, stopping_ = false;
  std::atomic<bool> stop_parse_{false};
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace tl
