/*
 * Keeps a text's style runs in pieces, each a shared immutable vector with a shift added to its
 * begins on reading, so runs after an edit can move without being rewritten. Lookups search the
 * pieces' first begins, then one piece, and walk on by Place across piece borders. StyleRunPatch
 * builds the runs after an edit: its constructor keeps the old runs before the change, push adds
 * new ones in text order, keep_after brings back the old tail moved, and finish hands over the
 * result. Whole pieces are shared between old and new; the runs at the seams are copied.
 */
#include "document/style_run_pieces.h"

#include <algorithm>

namespace tl {
namespace {

StyleRun moved(const StyleRun& r, std::int64_t shift) {
  // Wraps as the runs' 32-bit places do.
  return {static_cast<std::uint32_t>(static_cast<std::int64_t>(r.begin) + shift), r.style};
}

}  // namespace

StyleRunPieces::StyleRunPieces(std::span<const StyleRun> runs) { add_runs({runs.begin(), runs.end()}); }

// Empty vectors are refused because front() here and the stepping in next() and previous() count
// on a run in every piece. firsts_ stays parallel to pieces_ and holds begins with the shift
// already applied, so first_after can search it directly.
void StyleRunPieces::add_piece(std::shared_ptr<const std::vector<StyleRun>> runs, std::int64_t shift) {
  if (!runs || runs->empty()) return;
  firsts_.push_back(moved(runs->front(), shift).begin);
  count_ += runs->size();
  pieces_.push_back({std::move(runs), shift});
}

void StyleRunPieces::add_runs(std::vector<StyleRun>&& runs) {
  if (runs.empty()) return;
  // Even pieces, none over the size pieces are cut to: no crumbs.
  const std::size_t n = (runs.size() + kPieceRuns - 1) / kPieceRuns;
  if (n == 1) {
    add_piece(std::make_shared<const std::vector<StyleRun>>(std::move(runs)), 0);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Multiplying before dividing spreads the remainder: 10 runs in 3 pieces are cut at 0, 3, 6
    // and 10, with no gap or overlap.
    const std::size_t a = runs.size() * i / n, b = runs.size() * (i + 1) / n;
    add_piece(std::make_shared<const std::vector<StyleRun>>(runs.begin() + static_cast<std::ptrdiff_t>(a),
                                                             runs.begin() + static_cast<std::ptrdiff_t>(b)),
              0);
  }
}

// Finds the first run beginning after `at`, or at it too when `or_at` is set. {0, 0} means that no
// run comes before that place, and a piece index equal to pieces_.size() means that none follows.
StyleRunPieces::Place StyleRunPieces::first_after(std::size_t at, bool or_at) const {
  auto it = std::upper_bound(firsts_.begin(), firsts_.end(), at);
  if (it == firsts_.begin()) return {0, 0};
  const std::size_t piece = static_cast<std::size_t>(it - firsts_.begin()) - 1;
  const Piece& p = pieces_[piece];
  const std::vector<StyleRun>& runs = *p.runs;
  auto found = or_at ? std::lower_bound(runs.begin(), runs.end(), at,
                                        [&](const StyleRun& r, std::size_t a) { return moved(r, p.shift).begin < a; })
                     : std::upper_bound(runs.begin(), runs.end(), at,
                                        [&](std::size_t a, const StyleRun& r) { return a < moved(r, p.shift).begin; });
  // The answer is then the next piece's first run: with pieces {0, 20} and {50, 70}, 30 picks the
  // first piece, finds nothing there and gives {1, 0}.
  if (found == runs.end()) return {piece + 1, 0};
  return {piece, static_cast<std::size_t>(found - runs.begin())};
}

StyleRun StyleRunPieces::run_at(Place p) const {
  const Piece& piece = pieces_[p.piece];
  return moved((*piece.runs)[p.run], piece.shift);
}

StyleRunPieces::Place StyleRunPieces::next(Place p) const {
  if (p.piece >= pieces_.size()) return p;
  if (p.run + 1 < pieces_[p.piece].runs->size()) return {p.piece, p.run + 1};
  return {p.piece + 1, 0};
}

// Must not be called on {0, 0}, where the piece index would wrap. The place past the end is
// allowed and gives the last run.
StyleRunPieces::Place StyleRunPieces::previous(Place p) const {
  if (p.run > 0) return {p.piece, p.run - 1};
  return {p.piece - 1, pieces_[p.piece - 1].runs->size() - 1};
}

// The run covering `at` is the one before the first that begins after it. With no such run the
// default style is returned.
SourceStyle StyleRunPieces::style_at(std::size_t at) const {
  const Place p = first_after(at, false);
  if (p.piece == 0 && p.run == 0) return SourceStyle{};
  return run_at(previous(p)).style;
}

void StyleRunPieces::append_stretches(std::size_t size, std::size_t from, std::size_t to, std::ptrdiff_t shift,
                                      std::vector<StyledStretch>& out) const {
  to = std::min(to, size);
  if (empty() || from >= to) return;
  // The last run starting at or before `from`, then the rest in order.
  Place p = first_after(from, false);
  if (p.piece > 0 || p.run > 0) p = previous(p);
  for (; p.piece < pieces_.size(); p = next(p)) {
    const StyleRun r = run_at(p);
    if (r.begin >= to) break;
    const Place after = next(p);
    // The next run may lie in another piece with another shift, so its begin is read through
    // run_at.
    const std::size_t end = after.piece < pieces_.size() ? std::min<std::size_t>(run_at(after).begin, to) : to;
    const std::size_t begin = std::max<std::size_t>(r.begin, from);
    if (end <= begin) continue;
    out.push_back({static_cast<std::size_t>(static_cast<std::ptrdiff_t>(begin) + shift),
                   static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + shift), r.style});
  }
}

// Collects the run covering `at`, the unbroken block-styled runs before it, one more run ahead of
// those, and the run after `at` if there is one. The begins are those of the whole text.
std::vector<StyleRun> StyleRunPieces::code_block_window(std::size_t at, std::size_t reach) const {
  std::vector<StyleRun> out;
  const Place after = first_after(at, false);
  if (after.piece == 0 && after.run == 0) return out;
  const Place last = previous(after);
  auto at_start = [](Place p) { return p.piece == 0 && p.run == 0; };
  Place first = last;
  while (!at_start(first)) {
    const Place before = previous(first);
    const StyleRun r = run_at(before);
    if (!r.style.block) break;
    first = before;
    // Tested after `first` has moved, so the run that passes the limit is still included: with
    // `at` 500 and `reach` 100, a block run beginning at 380 is taken and ends the walk.
    if (at - r.begin > reach) break;
  }
  if (!at_start(first)) first = previous(first);
  for (Place p = first;; p = next(p)) {
    out.push_back(run_at(p));
    if (p.piece == after.piece && p.run == after.run) break;
    // When no run follows `at`, `after` is past the end and must not be read, so the loop stops at
    // `last`.
    if (p.piece == last.piece && p.run == last.run && after.piece >= pieces_.size()) break;
  }
  return out;
}

std::vector<StyleRun> StyleRunPieces::joined() const {
  std::vector<StyleRun> out;
  out.reserve(count_);
  for (const Piece& p : pieces_)
    for (const StyleRun& r : *p.runs) out.push_back(moved(r, p.shift));
  return out;
}

// A piece shared by several StyleRunPieces is counted in full by each, so adding up their results
// counts it more than once.
std::size_t StyleRunPieces::bytes() const {
  std::size_t n = 0;
  for (const Piece& p : pieces_) n += p.runs->capacity() * sizeof(StyleRun);
  return n;
}

// Keeps the old runs that begin before `keep_before`; one beginning exactly there is dropped.
StyleRunPatch::StyleRunPatch(const StyleRunPieces& old, std::size_t keep_before) : old_(old) {
  const Place first_gone = old.first_after(keep_before, true);
  if (first_gone.piece == 0 && first_gone.run == 0) return;
  const Place last = old.previous(first_gone);
  // The pieces wholly before the last run kept are shared; that run's own
  // piece is copied up to it, so the runs pushed next can join it.
  for (std::size_t i = 0; i < last.piece; ++i) out_.add_piece(old.pieces_[i].runs, old.pieces_[i].shift);
  const Piece& piece = old.pieces_[last.piece];
  // The shift is applied while copying, because add_runs later stores these runs with a shift of
  // 0.
  for (std::size_t i = 0; i <= last.run; ++i) middle_.push_back(moved((*piece.runs)[i], piece.shift));
}

// Calls must come in ascending order of `begin`, since only the tail is compared and the searches
// rely on sorted runs.
void StyleRunPatch::push(std::size_t begin, SourceStyle style) {
  if (middle_.empty() && !out_.pieces_.empty()) {
    // The last run lies in a shared piece: take that piece back to join it.
    const Piece last = out_.pieces_.back();
    // `last` is a copy with its own hold on the vector, so the runs outlive the pop. The two lists
    // and the count must shrink together.
    out_.pieces_.pop_back();
    out_.firsts_.pop_back();
    out_.count_ -= last.runs->size();
    for (const StyleRun& r : *last.runs) middle_.push_back(moved(r, last.shift));
  }
  // A run at the same begin would cover no bytes, so the new one replaces it. The style is
  // compared afterwards: with A at 0 and B at 10, pushing A at 10 drops B and lets the first A run
  // on.
  if (!middle_.empty() && middle_.back().begin == begin) middle_.pop_back();
  if (!middle_.empty() && middle_.back().style == style) return;
  middle_.push_back({static_cast<std::uint32_t>(begin), style});
}

// Brings back the old runs that begin after `keep_from`, an offset in the old text, moved by
// `delta`: with 40 and 5, old runs at 50 and 80 land at 55 and 85.
void StyleRunPatch::keep_after(std::size_t keep_from, std::ptrdiff_t delta) {
  Place p = old_.first_after(keep_from, false);
  if (p.piece >= old_.pieces_.size()) return;
  const StyleRun first = old_.run_at(p);
  // Only this first run can meet a tail of the same style, so it goes through push; the later ones
  // keep their old neighbours.
  push(static_cast<std::size_t>(static_cast<std::int64_t>(first.begin) + delta), first.style);
  // The rest of its piece as it stands, moved; the pieces after it shared.
  const Piece& piece = old_.pieces_[p.piece];
  for (std::size_t i = p.run + 1; i < piece.runs->size(); ++i)
    middle_.push_back(moved((*piece.runs)[i], piece.shift + delta));
  // The collected runs must go in before the shared pieces, or the begins would be out of order.
  out_.add_runs(std::move(middle_));
  middle_.clear();
  for (std::size_t i = p.piece + 1; i < old_.pieces_.size(); ++i)
    out_.add_piece(old_.pieces_[i].runs, old_.pieces_[i].shift + delta);
}

// Moves the result out, so the patch is spent after this call.
StyleRunPieces StyleRunPatch::finish() {
  // A result with no runs gets one default run at 0, so there is a style from the start of the
  // text.
  if (out_.empty() && middle_.empty()) middle_.push_back({0, SourceStyle{}});
  out_.add_runs(std::move(middle_));
  middle_.clear();
  return std::move(out_);
}

}  // namespace tl
