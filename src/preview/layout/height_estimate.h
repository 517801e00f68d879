#pragma once
// A block's height guessed from counts that cost next to nothing to take
// (bytes of text, lines of code, rows of a table), for blocks that have not
// been laid out yet; and the correction that measuring teaches it, per kind
// of block. Laying out every block of a 10 MB document takes most of a
// hundred milliseconds; counting them all, a few.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "preview/blocks/block.h"

namespace tl::preview {

// The alternatives of Block, in its order.
enum class BlockKind : std::uint8_t { Heading, Text, Listing, Rule, Table, FrontMatter, Footnote };
inline constexpr std::size_t kBlockKinds = std::variant_size_v<Block>;
static_assert(std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(BlockKind::Listing), Block>,
                             CodeListing> &&
              std::is_same_v<std::variant_alternative_t<static_cast<std::size_t>(BlockKind::Table), Block>, TableBlock> &&
              kBlockKinds == 7);

struct BlockCounts {
  bool counted = false;
  BlockKind kind = BlockKind::Heading;
  bool quoted = false;       // text blocks: inside a block quote
  bool labelled = false;     // code listings: a language label above the code
  std::uint16_t level = 0;   // headings: 1..6; text blocks: indent steps (a list marker is one)
  std::uint32_t bytes = 0;   // of the inline text (headings and text blocks)
  std::uint32_t lines = 0;   // lines of code; rows of a table, the header included
  // Bits (1 << Face) of the faces the block's text runs are set in, and of
  // its list marker: the fonts it will ask for when it is measured.
  std::uint8_t faces = 0;
  std::uint8_t marker_faces = 0;
};

BlockCounts count_block(const Block& block);

// The guess for a block at `width`, before any correction; at least one line.
float estimate_height(const BlockCounts& counts, float width, float item_spacing);

// Measured over guessed height per kind of block, from the blocks measured at
// the current width. A new width starts the sums over, but keeps the factors
// learned at the old one until the first measurements at the new one.
class EstimateScale {
 public:
  void learn(BlockKind kind, float measured, float estimated);
  float scaled(BlockKind kind, float estimated) const { return estimated * factor_[static_cast<std::size_t>(kind)]; }
  void restart();

 private:
  std::array<double, kBlockKinds> measured_{}, estimated_{};
  std::array<float, kBlockKinds> factor_ = [] {
    std::array<float, kBlockKinds> ones{};
    ones.fill(1.0f);
    return ones;
  }();
};

}  // namespace tl::preview
