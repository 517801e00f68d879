#pragma once
// What the preview keeps between frames: the blocks of the last text it saw
// (rebuilt only when the text's hash changes), the measured height of every
// block at the current pane width (so that blocks outside the visible part of
// the scroll area are skipped, not laid out), and the code selection.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/layout/view_cache.h"

namespace tl {

// Heights of the blocks for one pane width, item spacing and font atlas.
struct PreviewLayout {
  float width = -1;
  float item_spacing = -1;
  std::uint64_t atlas_key = 0;
  // Per block. A height below zero is not measured yet; it includes the
  // block's gaps, so a block's top is the sum of the heights before it.
  std::vector<float> heights;
  // Widest line of each code listing (0 for other blocks, -1 not measured);
  // it does not depend on the width.
  std::vector<float> code_widths;
  // tops[i] is the top of block i; tops[blocks] is the total height.
  // Empty when a height changed since it was summed.
  std::vector<double> tops;
  // The listing or table ordinal of each block (1 for the first of its
  // kind; 0 for other kinds): what their ImGui identities derive from.
  std::vector<std::uint32_t> ordinals;
};

// Code selected with the mouse in one listing, as byte offsets in its code.
struct CodeSelection {
  std::uint32_t listing = 0;  // ordinal; 0 when nothing is selected
  unsigned owner = 0;         // ImGui id of the listing's scroll area
  std::size_t anchor = 0;
  std::size_t caret = 0;
  bool empty() const { return listing == 0 || anchor == caret; }
};

struct PreviewCache {
  std::optional<std::uint64_t> text_hash;
  std::optional<std::uint64_t> text_revision;  // the caller's revision the hash was taken at
  std::vector<Block> blocks;
  std::uint64_t build_count = 0;     // times the blocks were rebuilt
  std::uint64_t measured_blocks = 0; // times a block's height was measured
  PreviewLayout layout;
  CodeSelection selection;
  preview::ViewCache views;  // flows and table grids of the blocks drawn lately
};

struct BlockRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Replaces the cached blocks by `blocks`. The blocks that a text change left
// alike at the start and at the end keep their measurements (typing changes
// one block of thousands); the rest are left to be measured. Returns the
// range of the new blocks that differ. Clears the code selection.
BlockRange replace_blocks(PreviewCache& cache, std::vector<Block> blocks);

}  // namespace tl
