#pragma once
// What the preview keeps between frames: the blocks of the last text it saw
// (rebuilt only when the text changes), the height of every block at the
// current pane width, measured or, until it is, estimated (so that blocks
// outside the visible part of the scroll area are skipped, not laid out), the
// code selection, and the parse of a large text under way on the block worker.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "highlight/listing_colourer.h"
#include "preview/blocks/block.h"
#include "preview/blocks/build_blocks.h"
#include "preview/blocks/chunked_blocks.h"
#include "preview/blocks/source_span.h"
#include "preview/layout/block_worker.h"
#include "preview/layout/height_estimate.h"
#include "preview/layout/view_cache.h"

namespace tl {

class PictureStore;

// A measured height kept after its font atlas went: below zero, as heights
// not measured are (-1), and given back by kept_height().
inline float stale_height(float measured) { return -2.0f - measured; }
inline float kept_height(float height) { return height <= -2.0f ? -2.0f - height : -1.0f; }

// Heights of the blocks for one pane width, item spacing and font atlas.
struct PreviewLayout {
  float width = -1;
  float zoom = 1.0f;  // the text's sizes times their normal ones
  float item_spacing = -1;
  std::uint64_t atlas_key = 0;
  // Per block. A height below zero is not measured yet; it includes the
  // block's gaps, so a block's top is the sum of the heights before it.
  // A height measured with another font atlas is kept, as stale_height(),
  // to stand in until the block is measured again: a new atlas mostly adds
  // glyphs, which leaves most heights as they were, and an estimate of
  // every block after an atlas came would move the tops for no reason.
  std::vector<float> heights;
  // Widest line of each code listing (0 for other blocks, -1 not measured);
  // it does not depend on the width.
  std::vector<float> code_widths;
  // tops[i] is the top of block i; tops[blocks] is the total height, with
  // estimates standing in for the heights not measured yet. Empty when
  // every top is to be summed again; otherwise those from `stale_from` on
  // are (a splice or a measured height changed them), those before hold.
  std::vector<double> tops;
  std::size_t stale_from = SIZE_MAX;
  // The blocks spliced in since the fonts were last asked for, [begin, end):
  // a key typed asks for its block's fonts, not for every block after it.
  std::size_t fonts_from = SIZE_MAX, fonts_to = 0;
  // No block before this one is left unmeasured: a height learned changes
  // the estimates, and so the tops, from here on only.
  std::size_t first_unmeasured = 0;
  // Per block, what its estimate is made of; taken when first needed, and
  // dropped when the blocks are rebuilt (build `counted_build`).
  std::vector<preview::BlockCounts> counts;
  std::uint64_t counted_build = 0;
  preview::EstimateScale scale;
  // Time a frame may spend measuring blocks out of view, in seconds; the
  // blocks in view are measured whatever it takes.
  double measure_budget = 0.004;
  bool all_measured = false;  // no height is left to measure
  // The first block in view at the end of the last frame, its top and the
  // view's top then, for the blocks of build `anchor_build`. When the
  // heights are dropped (a new width or font atlas), estimates would put
  // another block in view: this one is kept where it was instead.
  std::size_t anchor_block = 0;
  double anchor_top = 0, anchor_view_top = 0;
  std::uint64_t anchor_build = 0;
  bool heights_dropped = false;  // in this frame
  // Called while blocks are left to measure, for another frame (absent:
  // the caller draws frames of its own accord).
  std::function<void()> request_frame;
  // The listing or table ordinal of each block (0 for other kinds): what
  // their ImGui identities derive from. Numbered in order when the blocks
  // are replaced; blocks spliced in take the next numbers of their kind, so
  // a key typed costs no numbering of the whole document.
  std::vector<std::uint32_t> ordinals;
  std::uint32_t listings = 0, tables = 0;  // the last numbers given
  // The pictures of this frame (absent: placeholders only), and the sizes
  // they knew when the heights of the blocks with pictures were measured.
  PictureStore* pictures = nullptr;
  std::optional<std::uint64_t> pictures_version;
};

// Code selected with the mouse in one listing, as byte offsets in its code.
struct CodeSelection {
  std::uint32_t listing = 0;  // ordinal; 0 when nothing is selected
  unsigned owner = 0;         // ImGui id of the listing's scroll area
  std::size_t anchor = 0;
  std::size_t caret = 0;
  bool empty() const { return listing == 0 || anchor == caret; }
};

// Large texts are parsed on the block worker; the frame posts a text only
// when the worker has nothing to do, so typing while it parses copies nothing.
struct BlockParsing {
  std::unique_ptr<preview::BlockWorker> worker;  // started by the first large text
  std::function<void()> on_result;  // handed to the worker: wakes the window when blocks are ready
  std::uint64_t sequence = 0;       // of the last job posted
  std::uint64_t awaited = 0;        // the job whose blocks will be shown; 0: none
  bool text_waiting = false;        // the text changed since the last job was posted
  // A whole new text waits a frame before it is copied for the worker, so
  // that the window shows it first: copying a large text costs as much as
  // the rest of opening it.
  bool shown_first = false;
  std::optional<std::uint64_t> awaited_revision;  // the caller's revision of the awaited job's text
};

struct PreviewCache {
  std::optional<std::uint64_t> text_hash;  // of the text the blocks were built from
  // The text of the last frame: the caller's revision when it gives one, or
  // else the text's hash.
  std::optional<std::uint64_t> text_revision, seen_hash;
  std::vector<Block> blocks;
  // Per block, the bytes of the text it came from; empty when the blocks
  // came from elsewhere (then nothing can follow the editor).
  std::vector<SourceSpan> spans;
  std::vector<std::uint64_t> block_hashes;  // per block (block_hash.h)
  std::uint64_t build_count = 0;     // times the blocks were rebuilt
  std::uint64_t measured_blocks = 0; // times a block's height was measured
  PreviewLayout layout;
  CodeSelection selection;
  preview::ViewCache views;  // flows and table grids of the blocks drawn lately
  BlockParsing parsing;
  // The chunks of the text the blocks were built from (by the worker) and
  // that text's revision: a local edit of a large text re-parses only the
  // chunks it touches. Absent when the blocks came from elsewhere.
  std::optional<ChunkedBlocks> chunks;
  std::optional<std::uint64_t> chunks_revision;
  // A block to bring to the top of the view at the next draw (a heading
  // chosen in the outline), as far as the content reaches.
  std::optional<std::size_t> top_block_request;
  // How far down that block the view's top goes, as a share of its height
  // (0: its top edge), so that a pane following the editor can stop inside
  // a tall block.
  double top_block_share = 0;
  // The view of the last draw, in content coordinates: its top and height.
  double view_top = 0, view_height = 0;
  bool at_end = false;  // the view reached the content's end
  // The listings' colours, kept by listing across texts; started by the
  // first listing with a language drawn.
  std::unique_ptr<highlight::ListingColourer> listing_colourer;
  MarkdownFeatures features;  // what the blocks were read with
};

// True while the blocks shown are not those of the text of the last frame:
// the worker is parsing it, or will once it is free.
bool parse_pending(const PreviewCache& cache);
// Tests and benches only, never a frame: waits until the worker has finished
// the job under way. Its blocks are shown by the next frame.
void wait_for_worker(PreviewCache& cache);

struct BlockRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Replaces the cached blocks by `blocks`, whose fingerprints are `hashes`
// (computed here when their count differs). The blocks that a text change
// left alike at the start and at the end keep their measurements (typing
// changes one block of thousands); the rest are left to be measured. Returns
// the range of the new blocks that differ. Clears the code selection. The
// old blocks go to `replaced` when given (to be freed elsewhere).
BlockRange replace_blocks(PreviewCache& cache, std::vector<Block> blocks, std::vector<std::uint64_t> hashes = {},
                          std::vector<Block>* replaced = nullptr);

// Puts `fresh` in place of the blocks `where` names (an edit's splice,
// chunked_blocks.h). The blocks around keep their measurements, and so do
// spliced blocks alike at the start and the end of the splice; the rest are
// left to be measured. Returns the range of the new blocks that differ;
// nothing, and no change, when the splice does not fit the blocks. Clears
// the code selection.
std::optional<BlockRange> splice_blocks(PreviewCache& cache, BlockSplice where, std::vector<Block> fresh);

}  // namespace tl
