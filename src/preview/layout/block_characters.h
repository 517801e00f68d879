#pragma once
// The characters a run of blocks shows, outside ASCII: what the font atlas
// must hold to draw them. Collected on the block worker for a whole
// document, so that the frame that takes its blocks asks the atlas for a few
// hundred characters instead of decoding every string of the document.
#include <span>
#include <vector>

#include "preview/blocks/block.h"

namespace tl::preview {

// Each once, in ascending order.
std::vector<char32_t> characters_of(std::span<const Block> blocks);

}  // namespace tl::preview
