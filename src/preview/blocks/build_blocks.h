#pragma once
#include <atomic>
#include <string_view>
#include <vector>

#include "preview/blocks/block.h"

namespace tl {

// The preview's blocks for a Markdown text (UTF-8): CommonMark with tables,
// strikethrough, task lists and math spans. Every text is valid input.
// When `stop` becomes true the parse ends early with no blocks (a worker
// closing down need not finish a parse of a hundred megabytes).
std::vector<Block> build_blocks(std::string_view text, const std::atomic<bool>* stop = nullptr);

}  // namespace tl
