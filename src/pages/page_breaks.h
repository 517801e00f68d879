#pragma once
// Where the pages break: the preview's blocks, one below the other as on
// screen, dealt out to pages of a given height. Pure: blocks come as
// heights and the places they may be cut, so it is tested without fonts.
//
// A block goes whole onto the page it starts on when it fits there, and onto
// the next page when it does not. Only blocks made of units (the lines of a
// paragraph or a listing, the rows of a table) are cut, between two units,
// with at least two units each side (no lone first or last line); a table's
// header row is drawn again at the top of every page it goes on to. A
// heading never ends a page: it moves on with what follows it. A block that
// cannot be cut and is taller than a page starts a page of its own and is
// cut at the page's foot.
#include <cstddef>
#include <span>
#include <vector>

namespace tl::pages {

struct PageBlock {
  double height = 0;  // the whole block with its gaps, in points
  // Where the units start, from the block's top, in order (the first unit's
  // top included). Lines of one height are given as their count, the first
  // one's top and the height instead (a long document has millions). No
  // units: a block that is never cut. The last unit ends where the block's
  // bottom gap starts.
  std::vector<double> unit_tops;
  std::size_t line_count = 0;
  double lines_top = 0;
  double line_height = 0;
  double units_bottom = 0;
  // The first unit is a header row that is drawn again after a cut.
  bool repeats_header = false;
  bool heading = false;

  std::size_t units() const { return unit_tops.empty() ? line_count : unit_tops.size(); }
  double unit_top(std::size_t k) const {
    return unit_tops.empty() ? lines_top + static_cast<double>(k) * line_height : unit_tops[k];
  }
};

// A stretch [from, to) of a block's height (from its top), drawn with its
// top `y` points below the top of the page's text area.
struct PageSlice {
  std::size_t block = 0;
  double from = 0;
  double to = 0;
  double y = 0;
  friend bool operator==(const PageSlice&, const PageSlice&) = default;
};

struct Page {
  std::vector<PageSlice> slices;
};

// Units kept together on each side of a cut.
inline constexpr std::size_t kKeptUnits = 2;

std::vector<Page> break_pages(std::span<const PageBlock> blocks, double page_height);

}  // namespace tl::pages
