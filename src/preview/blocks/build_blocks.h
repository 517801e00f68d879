#pragma once
#include <string_view>
#include <vector>

#include "preview/blocks/block.h"

namespace tl {

// The preview's blocks for a Markdown text (UTF-8): CommonMark with tables,
// strikethrough, task lists and math spans. Every text is valid input.
std::vector<Block> build_blocks(std::string_view text);

}  // namespace tl
