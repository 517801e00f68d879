/*
 * Swaps new blocks into the preview's cache while keeping the measurements of those that did not
 * change. replace_blocks() takes a whole new list and splice_blocks() a local edit; both compare
 * block hashes from each end, and only the blocks between the common prefix and suffix lose their
 * heights. The per-block vectors run parallel to the blocks, so their sizes are checked before old
 * entries are reused, and the remaining layout state is either moved along with the splice or
 * dropped to be built again.
 */
#include "preview/layout/preview_cache.h"

#include <algorithm>
#include <span>
#include <type_traits>

#include "preview/layout/block_hash.h"

namespace tl {
namespace {

// The listing and table ordinals of `blocks`, numbered on from the layout's
// last ones.
std::vector<std::uint32_t> number(PreviewLayout& layout, std::span<const Block> blocks) {
  // Ordinals start at 1, separately for each kind: a listing, a table and a listing get 1, 1 and 2
  // when both counters start at 0. A caller numbering a whole document must reset the counters
  // first.
  std::vector<std::uint32_t> out(blocks.size(), 0);
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (std::holds_alternative<CodeListing>(blocks[i])) out[i] = ++layout.listings;
    if (std::holds_alternative<TableBlock>(blocks[i])) out[i] = ++layout.tables;
  }
  return out;
}

// Puts the values [from, to) in place of `removed` values from `first` on,
// moving the values after them once, and only when the counts differ.
template <typename T, typename It>
void splice_range(std::vector<T>& values, std::size_t first, std::size_t removed, It from, It to) {
  const auto count = static_cast<std::size_t>(to - from);
  // The overlap is overwritten in place, and only the difference is erased or inserted: 2 values
  // replaced by 3 means two copies and one insertion, and equal counts move nothing after them.
  const std::size_t common = std::min(removed, count);
  auto at = values.begin() + static_cast<std::ptrdiff_t>(first);
  std::copy_n(from, common, at);
  at += static_cast<std::ptrdiff_t>(common);
  if (removed > count)
    values.erase(at, at + static_cast<std::ptrdiff_t>(removed - count));
  else
    values.insert(at, from + static_cast<std::ptrdiff_t>(common), to);
}

// Puts `count` copies of `value` in place of `where.removed` values from
// `where.first` on.
template <typename T>
void splice_values(std::vector<T>& values, BlockSplice where, std::size_t count, T value) {
  const std::size_t common = std::min(where.removed, count);
  auto at = values.begin() + static_cast<std::ptrdiff_t>(where.first);
  std::fill_n(at, common, value);
  at += static_cast<std::ptrdiff_t>(common);
  if (where.removed > count)
    values.erase(at, at + static_cast<std::ptrdiff_t>(where.removed - count));
  else
    values.insert(at, count - common, value);
}

}  // namespace

bool parse_pending(const PreviewCache& cache) { return cache.parsing.awaited != 0 || cache.parsing.text_waiting; }

void wait_for_worker(PreviewCache& cache) {
  // The worker exists only once a large text has been posted; without one there is nothing to wait
  // for.
  if (cache.parsing.worker) cache.parsing.worker->wait_idle();
}

BlockRange replace_blocks(PreviewCache& cache, std::vector<Block> blocks, std::vector<std::uint64_t> hashes,
                          std::vector<Block>* replaced) {
  if (hashes.size() != blocks.size()) hashes = preview::block_hashes(blocks);
  const std::vector<std::uint64_t>& old = cache.block_hashes;
  PreviewLayout& layout = cache.layout;
  const std::size_t n_old = cache.blocks.size(), n_new = blocks.size();
  // Old entries can be matched to blocks only if all three vectors have one per old block;
  // otherwise prefix and suffix stay 0 and every block is left to be measured.
  const bool measured =
      old.size() == n_old && layout.heights.size() == n_old && layout.code_widths.size() == n_old;

  std::size_t prefix = 0;
  std::size_t limit = std::min(n_old, n_new);
  if (measured) {
    while (prefix < limit && old[prefix] == hashes[prefix]) ++prefix;
  }
  // The prefix is taken off the limit so that no block is counted from both ends: going from A A
  // to A A A, the prefix is 2, the suffix 0 and the returned range [2, 3).
  std::size_t suffix = 0;
  if (measured) {
    while (suffix < limit - prefix && old[n_old - 1 - suffix] == hashes[n_new - 1 - suffix]) ++suffix;
  }

  std::vector<float> heights(n_new, -1.0f), code_widths(n_new, -1.0f);
  // Kept values are copied as they stand, so a stale_height() from an earlier atlas survives as
  // well.
  if (measured) {
    std::copy_n(layout.heights.begin(), prefix, heights.begin());
    std::copy_n(layout.code_widths.begin(), prefix, code_widths.begin());
    std::copy_n(layout.heights.end() - static_cast<std::ptrdiff_t>(suffix), suffix,
                heights.end() - static_cast<std::ptrdiff_t>(suffix));
    std::copy_n(layout.code_widths.end() - static_cast<std::ptrdiff_t>(suffix), suffix,
                code_widths.end() - static_cast<std::ptrdiff_t>(suffix));
  }
  layout.heights = std::move(heights);
  layout.code_widths = std::move(code_widths);
  layout.tops.clear();
  // The whole document is renumbered, so the counters start again before number() advances them.
  layout.listings = layout.tables = 0;
  layout.ordinals = number(layout, blocks);
  // The old blocks must be moved out before the assignment below destroys them.
  if (replaced) *replaced = std::move(cache.blocks);
  cache.blocks = std::move(blocks);
  cache.block_hashes = std::move(hashes);
  cache.selection = {};
  return {prefix, n_new - suffix};
}

std::optional<BlockRange> splice_blocks(PreviewCache& cache, BlockSplice where, std::vector<Block> fresh) {
  PreviewLayout& layout = cache.layout;
  const std::size_t n_old = cache.blocks.size();
  // The first test comes before the subtraction, which would wrap around if first were past the
  // end. Nothing has been changed yet at this point, so a refusal leaves the cache as it was.
  if (where.first > n_old || where.removed > n_old - where.first || where.inserted != fresh.size())
    return std::nullopt;
  std::vector<std::uint64_t> hashes = preview::block_hashes(fresh);
  const bool measured = cache.block_hashes.size() == n_old && layout.heights.size() == n_old &&
                        layout.code_widths.size() == n_old;

  // Within the splice, blocks alike at its start and end keep their heights.
  std::size_t prefix = 0, suffix = 0;
  if (measured) {
    // For old blocks A B C at 5 and fresh blocks A X Y C, prefix and suffix are both 1, so the
    // splice shrinks to one block removed at 6 and two inserted, and the range returned is [6, 8).
    const std::size_t limit = std::min(where.removed, where.inserted);
    const std::uint64_t* old = cache.block_hashes.data() + where.first;
    while (prefix < limit && old[prefix] == hashes[prefix]) ++prefix;
    while (suffix < limit - prefix && old[where.removed - 1 - suffix] == hashes[where.inserted - 1 - suffix])
      ++suffix;
  }
  // Only the blocks between are spliced; those alike stay where they are.
  BlockSplice changed{where.first + prefix, where.removed - prefix - suffix, where.inserted - prefix - suffix};
  fresh.erase(fresh.end() - static_cast<std::ptrdiff_t>(suffix), fresh.end());
  fresh.erase(fresh.begin(), fresh.begin() + static_cast<std::ptrdiff_t>(prefix));
  hashes.erase(hashes.end() - static_cast<std::ptrdiff_t>(suffix), hashes.end());
  hashes.erase(hashes.begin(), hashes.begin() + static_cast<std::ptrdiff_t>(prefix));

  // Taken after the trimming, so that blocks alike keep their ordinals, and before fresh is moved
  // from.
  std::vector<std::uint32_t> ordinals = number(layout, fresh);
  splice(cache.blocks, changed, std::move(fresh));
  // Ordinals that do not match the old blocks cannot be spliced; the counters restart and all
  // blocks, the new ones included, are numbered again.
  if (layout.ordinals.size() == n_old) {
    splice_range(layout.ordinals, changed.first, changed.removed, ordinals.begin(), ordinals.end());
  } else {
    layout.listings = layout.tables = 0;
    layout.ordinals = number(layout, cache.blocks);
  }
  // Default counts have counted set to false, which marks the new blocks as still to be counted.
  if (layout.counts.size() == n_old) splice_values(layout.counts, changed, changed.inserted, preview::BlockCounts{});
  if (measured) {
    splice_range(cache.block_hashes, changed.first, changed.removed, hashes.begin(), hashes.end());
    splice_values(layout.heights, changed, changed.inserted, -1.0f);
    splice_values(layout.code_widths, changed, changed.inserted, -1.0f);
  } else {
    cache.block_hashes = preview::block_hashes(cache.blocks);
  }
  // The tops before the splice hold; those after move.
  if (measured && layout.tops.size() == n_old + 1) {
    // tops has one entry more than there are blocks, so the total at its end is never among those
    // replaced. The zeros are placeholders; lowering stale_from to the splice has them summed
    // again.
    splice_values(layout.tops, changed, changed.inserted, 0.0);
    layout.stale_from = std::min(layout.stale_from, changed.first);
    // Earlier splices' blocks not asked for yet move with this one.
    if (layout.fonts_from < layout.fonts_to && layout.fonts_from >= changed.first + changed.removed) {
      // A pending range wholly after the splice shifts at both ends; one that only reaches past
      // it, in the next branch, shifts at its end alone.
      layout.fonts_from = layout.fonts_from + changed.inserted - changed.removed;
      layout.fonts_to = layout.fonts_to + changed.inserted - changed.removed;
    } else if (layout.fonts_from < layout.fonts_to && layout.fonts_to > changed.first + changed.removed) {
      layout.fonts_to = layout.fonts_to + changed.inserted - changed.removed;
    }
    // The pending range grows to cover this splice too. With [10, 12) pending, replacing one block
    // at 4 by three first shifts it to [12, 14), and the union is then [4, 14), blocks between
    // included.
    layout.fonts_from = std::min(layout.fonts_from, changed.first);
    layout.fonts_to = std::max(layout.fonts_to, changed.first + changed.inserted);
    layout.first_unmeasured = std::min(layout.first_unmeasured, changed.first);
  } else {
    // An empty tops makes every top be summed again, so no partial bookkeeping is needed here.
    layout.tops.clear();
  }
  // The selection names a listing by ordinal and byte offsets, which may no longer fit the new
  // blocks.
  cache.selection = {};
  return BlockRange{changed.first, changed.first + changed.inserted};
}

}  // namespace tl
