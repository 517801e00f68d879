#pragma once
// A 64-bit fingerprint of each block, so that the blocks of a new text are
// told from those shown by comparing numbers, not every string of a document
// (comparing the blocks of 10 MB cost a frame some 20 ms). Equal blocks have
// equal fingerprints; two different blocks share one with a chance of 2^-64,
// which would only keep a stale measured height.
#include <cstdint>
#include <vector>

#include "preview/blocks/block.h"

namespace tl::preview {

std::vector<std::uint64_t> block_hashes(const std::vector<Block>& blocks);

}  // namespace tl::preview
