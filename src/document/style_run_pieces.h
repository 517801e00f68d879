#pragma once
// A text's style runs held as a row of shared pieces that never change once
// made, each moved by a shift of its own: reading the colours again around
// an edit makes anew only the pieces the edit touches, and moves those after
// it by changing their shifts, so that a key costs the same in a 100 MB text
// as in a small one (a whole vector of millions of runs copied at every key
// cost milliseconds and as many page faults). Copying the whole is copying
// the pieces' addresses.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "document/source_style.h"

namespace tl {

class StyleRunPieces {
 public:
  // The runs a piece is cut to; a patch's new piece holds up to twice this
  // before it is cut again.
  static constexpr std::size_t kPieceRuns = 4096;

  StyleRunPieces() = default;
  explicit StyleRunPieces(std::span<const StyleRun> runs);

  std::size_t count() const { return count_; }
  bool empty() const { return count_ == 0; }
  // The style of the last run that begins at or before `at`; the default
  // style before the first.
  SourceStyle style_at(std::size_t at) const;
  // append_stretches() of these runs over a text of `size` bytes: the
  // stretches that meet [from, to), clipped, moved by `shift`, read from
  // the pieces in place.
  void append_stretches(std::size_t size, std::size_t from, std::size_t to, std::ptrdiff_t shift,
                        std::vector<StyledStretch>& out) const;
  // The run at `at` and, while they are code block runs, those before it
  // back to `reach` bytes before `at`, with one more on either side: what a
  // look for the listing around `at` reads.
  std::vector<StyleRun> code_block_window(std::size_t at, std::size_t reach) const;
  std::vector<StyleRun> joined() const;
  // Bytes held by the runs (pieces shared with other holders included).
  std::size_t bytes() const;

 private:
  friend class StyleRunPatch;
  struct Piece {
    std::shared_ptr<const std::vector<StyleRun>> runs;  // never empty
    std::int64_t shift = 0;                             // added to each run's begin
  };
  struct Place {
    std::size_t piece = 0, run = 0;  // run within the piece; piece == pieces_.size() past the end
  };

  // The first run that begins after `at` (or at or after it, `or_at`).
  Place first_after(std::size_t at, bool or_at) const;
  StyleRun run_at(Place p) const;
  Place next(Place p) const;
  Place previous(Place p) const;  // p must not be the first run
  void add_piece(std::shared_ptr<const std::vector<StyleRun>> runs, std::int64_t shift);
  void add_runs(std::vector<StyleRun>&& runs);

  std::vector<Piece> pieces_;
  std::vector<std::size_t> firsts_;  // the begin of each piece's first run
  std::size_t count_ = 0;
};

// Builds the runs of a text read again in a stretch: those of `old` before
// `keep_before` as they were, then the runs pushed, then those of `old` from
// the first after `keep_from` on, moved by `delta` bytes. `old` must outlive it.
class StyleRunPatch {
 public:
  StyleRunPatch(const StyleRunPieces& old, std::size_t keep_before);
  // As a vector's end would take it: a run at the same place as the last
  // replaces it; one in the last's style adds nothing.
  void push(std::size_t begin, SourceStyle style);
  // The old runs after `keep_from` (the first of them pushed as above, the
  // others as they stand), moved by `delta`.
  void keep_after(std::size_t keep_from, std::ptrdiff_t delta);
  StyleRunPieces finish();

 private:
  using Place = StyleRunPieces::Place;
  using Piece = StyleRunPieces::Piece;
  const StyleRunPieces& old_;
  StyleRunPieces out_;
  std::vector<StyleRun> middle_;
};

}  // namespace tl
