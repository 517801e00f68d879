#include "pages/page_breaks.h"

#include <algorithm>

namespace tl::pages {
namespace {

// The first unit a piece may end before, and the last one, keeping
// kKeptUnits units each side of a cut (the header row does not count).
struct CutRange {
  std::size_t first = 0;
  std::size_t last = 0;  // a cut at unit k shows units [.., k) before it
};

CutRange cut_range(const PageBlock& b) {
  const std::size_t n = b.units();
  const std::size_t body = b.repeats_header ? 1 : 0;
  if (n < body + 2 * kKeptUnits) return {1, 0};  // none
  return {body + kKeptUnits, n - kKeptUnits};
}

double header_height(const PageBlock& b) {
  if (!b.repeats_header || b.units() == 0) return 0;
  return (b.units() > 1 ? b.unit_top(1) : b.units_bottom) - b.unit_top(0);
}

// The least height of `b` that a page must take for the block to start on
// it: all of it when it cannot be cut, else up to its first allowed cut.
double least_start(std::span<const PageBlock> blocks, std::size_t i, double page_height, int depth = 0) {
  const PageBlock& b = blocks[i];
  const CutRange r = cut_range(b);
  double least = r.first <= r.last ? b.unit_top(r.first) : b.height;
  // A heading takes what follows it along (a few headings in a row at most).
  if (b.heading && i + 1 < blocks.size() && depth < 4)
    least = b.height + least_start(blocks, i + 1, page_height, depth + 1);
  return std::min(least, page_height);
}

class Breaker {
 public:
  Breaker(std::span<const PageBlock> blocks, double page_height) : blocks_(blocks), page_(page_height) {
    pages_.emplace_back();
  }

  void place(std::size_t i) {
    const PageBlock& b = blocks_[i];
    const bool fits_whole = y_ + b.height <= page_;
    const bool kept = !b.heading || i + 1 == blocks_.size() || y_ + least_start(blocks_, i, page_) <= page_;
    if (fits_whole && kept) return put(i, 0, b.height);
    const CutRange r = cut_range(b);
    if (b.heading || r.first > r.last) {
      if (y_ > 0) new_page();
      if (b.height <= page_) return put(i, 0, b.height);
      return cut_at_feet(i, 0);  // taller than a page and never cut
    }
    // The most units that fit here, then page by page. `first` is the
    // unit the piece starts with; pieces after a cut keep their units too.
    double from = 0;
    std::size_t first = 0;
    bool continued = false;
    while (true) {
      const double header = continued ? header_height(b) : 0;
      if (header > 0) put(i, b.unit_top(0), b.unit_top(0) + header);
      const double room = page_ - y_;
      if (b.height - from <= room) return put(i, from, b.height);
      const CutRange allowed{std::max(r.first, first + (continued ? kKeptUnits : 0)), r.last};
      std::size_t k = last_cut_fitting(b, allowed, from, room);
      if (k == 0) {
        if (y_ > header) {
          // Nothing fits under what this page holds already: the next one.
          if (header > 0) drop_last_slice();
          new_page();
          continue;
        }
        // Not even the least piece fits on a whole page: cut where the
        // page ends, between units when it can.
        k = last_cut_fitting(b, {first + 1, b.units() - 1}, from, room);
        if (k == 0) return cut_at_feet(i, from);
      }
      put(i, from, b.unit_top(k));
      from = b.unit_top(k);
      first = k;
      new_page();
      continued = true;
    }
  }

  std::vector<Page> take() {
    if (pages_.size() > 1 && pages_.back().slices.empty()) pages_.pop_back();
    return std::move(pages_);
  }

 private:
  // The last allowed cut k with the units [from, top of k) fitting in `room`;
  // 0 when none does.
  std::size_t last_cut_fitting(const PageBlock& b, CutRange r, double from, double room) const {
    // The tops grow with k: the last that fits is found by halving.
    std::size_t lo = r.first, hi = std::min(r.last + 1, b.units());
    if (lo >= hi || b.unit_top(lo) - from > room) return 0;
    while (hi - lo > 1) {
      const std::size_t mid = lo + (hi - lo) / 2;
      if (b.unit_top(mid) - from <= room) lo = mid;
      else hi = mid;
    }
    return lo;  // the rest keeps its units: k <= r.last sees to that
  }

  void cut_at_feet(std::size_t i, double from) {
    const double h = blocks_[i].height;
    while (h - from > page_ - y_) {
      const double to = from + (page_ - y_);
      put(i, from, to);
      from = to;
      new_page();
    }
    put(i, from, h);
  }

  void put(std::size_t i, double from, double to) {
    pages_.back().slices.push_back({i, from, to, y_});
    y_ += to - from;
  }

  void drop_last_slice() {
    y_ -= pages_.back().slices.back().to - pages_.back().slices.back().from;
    pages_.back().slices.pop_back();
  }

  void new_page() {
    pages_.emplace_back();
    y_ = 0;
  }

  std::span<const PageBlock> blocks_;
  double page_;
  double y_ = 0;
  std::vector<Page> pages_;
};

}  // namespace

std::vector<Page> break_pages(std::span<const PageBlock> blocks, double page_height) {
  Breaker breaker(blocks, std::max(page_height, 1.0));
  for (std::size_t i = 0; i < blocks.size(); ++i) breaker.place(i);
  return breaker.take();
}

}  // namespace tl::pages
