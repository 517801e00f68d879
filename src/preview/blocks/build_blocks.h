#pragma once
#include <atomic>
#include <cstddef>
#include <string_view>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/blocks/source_span.h"

namespace tl {

// What is read beyond CommonMark and GitHub's tables, strikethrough and task
// lists: a YAML front matter block at the text's start (front_matter.h) and
// footnotes (footnotes.h). Both off, the blocks are md4c's alone.
struct MarkdownFeatures {
  bool front_matter = false;
  bool footnotes = false;

  static constexpr MarkdownFeatures all() { return {true, true}; }
  friend bool operator==(const MarkdownFeatures&, const MarkdownFeatures&) = default;
};

// The preview's blocks for a Markdown text (UTF-8): CommonMark with tables,
// strikethrough, task lists and math spans. Every text is valid input.
// When `stop` becomes true the parse ends early with no blocks (a worker
// closing down need not finish a parse of a hundred megabytes).
std::vector<Block> build_blocks(std::string_view text, const std::atomic<bool>* stop = nullptr,
                                MarkdownFeatures features = {});

// The same blocks, each with the bytes of `text` it came from: from its
// first piece of text to the end of its last; a block without text (a rule,
// an empty listing) sits where the block before it ends.
struct SpannedBlocks {
  std::vector<Block> blocks;
  std::vector<SourceSpan> spans;  // one per block
};
SpannedBlocks build_spanned_blocks(std::string_view text, const std::atomic<bool>* stop = nullptr,
                                   MarkdownFeatures features = {});

// Whether `features` change anything in the blocks of `text` (a quick look:
// a front matter's opening line, a footnote's "[^").
bool uses_features(std::string_view text, MarkdownFeatures features);

// The colons of the lines of `text` that open with a footnote definition
// mark (after at most three spaces): md4c is handed kDefinitionColon there
// (footnotes.h).
std::vector<std::size_t> definition_colons(std::string_view text);

// The blocks of `text`, and the indexes of the blocks that came from a
// top-level paragraph made of just `mark` (a plain word). Whoever parses a
// piece of a document appends such a line to learn whether the piece left
// md4c in its starting state.
struct MarkedBlocks {
  std::vector<Block> blocks;
  std::vector<SourceSpan> spans;  // one per block
  std::vector<std::size_t> mark_blocks;
};
MarkedBlocks build_marked_blocks(std::string_view text, std::string_view mark);

}  // namespace tl
