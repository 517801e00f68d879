#include "preview/layout/preview_cache.h"

#include <algorithm>
#include <type_traits>

#include "preview/layout/block_hash.h"

namespace tl {
namespace {

// The listing and table ordinals of every block.
std::vector<std::uint32_t> ordinals_of(const std::vector<Block>& blocks) {
  std::vector<std::uint32_t> out(blocks.size(), 0);
  std::uint32_t listings = 0, tables = 0;
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    if (std::holds_alternative<CodeListing>(blocks[i])) out[i] = ++listings;
    if (std::holds_alternative<TableBlock>(blocks[i])) out[i] = ++tables;
  }
  return out;
}

}  // namespace

bool parse_pending(const PreviewCache& cache) { return cache.parsing.awaited != 0 || cache.parsing.text_waiting; }

void wait_for_worker(PreviewCache& cache) {
  if (cache.parsing.worker) cache.parsing.worker->wait_idle();
}

BlockRange replace_blocks(PreviewCache& cache, std::vector<Block> blocks, std::vector<std::uint64_t> hashes,
                          std::vector<Block>* replaced) {
  if (hashes.size() != blocks.size()) hashes = preview::block_hashes(blocks);
  const std::vector<std::uint64_t>& old = cache.block_hashes;
  PreviewLayout& layout = cache.layout;
  const std::size_t n_old = cache.blocks.size(), n_new = blocks.size();
  const bool measured =
      old.size() == n_old && layout.heights.size() == n_old && layout.code_widths.size() == n_old;

  std::size_t prefix = 0;
  std::size_t limit = std::min(n_old, n_new);
  if (measured) {
    while (prefix < limit && old[prefix] == hashes[prefix]) ++prefix;
  }
  std::size_t suffix = 0;
  if (measured) {
    while (suffix < limit - prefix && old[n_old - 1 - suffix] == hashes[n_new - 1 - suffix]) ++suffix;
  }

  std::vector<float> heights(n_new, -1.0f), code_widths(n_new, -1.0f);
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
  layout.ordinals = ordinals_of(blocks);
  if (replaced) *replaced = std::move(cache.blocks);
  cache.blocks = std::move(blocks);
  cache.block_hashes = std::move(hashes);
  cache.selection = {};
  return {prefix, n_new - suffix};
}

}  // namespace tl
