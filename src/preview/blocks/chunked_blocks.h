#pragma once
// The preview's blocks for a text kept as chunks, so that a local edit costs
// a parse of the chunks it touches instead of the whole document.
//
// Chunks meet at restart points: the start of a line after a blank line that
// begins with none of the characters that could continue a list, quote,
// table, fence or indented block, where md4c has closed everything it had open.
// md4c is asked rather than second-guessed: a stretch is parsed followed by a
// blank line and a marking word, and the stretch ends clean when that word
// comes back as a plain top-level paragraph, so the chunk after it parses as
// it did and its blocks stay; when it does not, the stretch takes in the next
// chunk and is parsed again. The blocks of each chunk are then what a parse
// of the whole text gives at that place, except for link reference
// definitions, which reach across the text: a chunk is parsed with the
// chunks holding definitions around it, in the text's order. An edit in a
// chunk with definitions that leaves them as they were (md4c is asked where
// each label leads) parses its stretch alone; one that makes, changes or
// unmakes a definition also parses again the chunks that may refer to one.
// A front matter block is read on its own ahead of the chunks. Footnotes are
// numbered across the whole text: a text with them is parsed whole, and
// chunked beside that parse so that edits of chunks without them stay local.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/blocks/build_blocks.h"
#include "preview/blocks/link_definitions.h"
#include "preview/blocks/source_span.h"

namespace tl {

// Bytes [pos, pos + removed) of the old text were replaced by the `inserted`
// bytes now at [pos, pos + inserted) of the new text.
struct SourceEdit {
  std::size_t pos = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
};

// Which blocks an edit replaced: `removed` blocks from `first` on gave way to
// `inserted` new ones there; the blocks before and after are the old ones.
struct BlockSplice {
  std::size_t first = 0;
  std::size_t removed = 0;
  std::size_t inserted = 0;
  std::ptrdiff_t shift = 0;  // bytes the text after the edit moved by
};

// Puts `fresh` in place of the `where.removed` blocks from `where.first` on
// (where.inserted is fresh's size).
void splice(std::vector<Block>& blocks, BlockSplice where, std::vector<Block> fresh);
// The same for the blocks' spans, moving those after the splice by its shift.
// Nothing when the splice does not fit.
void splice_spans(std::vector<SourceSpan>& spans, BlockSplice where, std::vector<SourceSpan> fresh);

// Where `text` may be cut into stretches of at least `bytes` (the last may
// be shorter) whose blocks, each parsed alone, are those of the whole text
// there: the starts of the stretches, 0 first. Only 0 when the text cannot
// be cut so: it holds link definitions (which reach across it) or uses
// `features` (footnotes are numbered across the whole text). For work on a
// text too long to hold all its blocks at once.
std::vector<std::size_t> stretch_starts(std::string_view text, std::size_t bytes, MarkdownFeatures features);

class ChunkedBlocks {
 public:
  // Chunks reach at least `chunk_bytes` past their start where the text
  // allows (the last may be shorter): fewer chunks to walk, a little more
  // to parse per edit.
  static constexpr std::size_t kChunkBytes = 4 * 1024;
  // The most an edit re-parses (the touched chunks plus the definitions
  // given with them) before it asks for a whole parse instead.
  static constexpr std::size_t kEditBytes = 256 * 1024;

  // `stop`, when it becomes true, ends the work early with no blocks.
  static ChunkedBlocks build(std::string_view text, std::size_t chunk_bytes = kChunkBytes,
                             const std::atomic<bool>* stop = nullptr, MarkdownFeatures features = {});

  // Brings the blocks up to `new_text`, which is the old text with `edit`
  // made. False when that needs a parse of the whole text (the edit reaches
  // too far, front matter or a footnote is typed, or the text could not be
  // chunked): nothing changed then, and the caller builds afresh.
  bool edit(std::string_view new_text, SourceEdit edit, std::size_t max_bytes = kEditBytes);

  const std::vector<Block>& blocks() const { return blocks_; }
  const std::vector<SourceSpan>& spans() const { return spans_; }  // one per block
  // The blocks the last successful edit replaced, for a view that keeps
  // something per block (measured heights) to splice alike: the edit's own
  // stretch, and the chunks whose links a changed definition reaches, in
  // text order. They are made in that order; each one's `first` counts the
  // blocks as those before it left them.
  const std::vector<BlockSplice>& last_splices() const { return last_splices_; }

  // Hands the blocks over to a view that keeps its own list (so a document's
  // blocks are not held twice). From then on an edit leaves the new blocks
  // of its splices to `take_fresh_blocks` (one list per splice) instead of
  // splicing them in here.
  std::vector<Block> take_blocks();
  std::vector<std::vector<Block>> take_fresh_blocks() { return std::move(fresh_); }
  // The same for the spans, taken along with the blocks; the fresh ones are
  // offsets in the new text.
  std::vector<SourceSpan> take_spans();
  std::vector<std::vector<SourceSpan>> take_fresh_spans() { return std::move(fresh_spans_); }

  // Why the last edit that needed a whole parse needed it, or why the text
  // was parsed whole when it was built (for benches and tools).
  const char* last_refusal() const { return refusal_; }

  std::size_t chunk_count() const { return chunks_.size(); }
  std::size_t text_size() const { return text_size_; }

 private:
  struct Chunk {
    std::size_t size = 0;            // bytes of text
    std::size_t block_count = 0;     // its blocks, in order, in blocks_
    bool holds_definitions = false;  // its text has a "]:", so it may
    bool refers = false;             // its text has a "[", so it may use one
    bool notes = false;              // its text has a "[^": footnotes
    std::size_t note_blocks = 0;     // its footnote definitions' blocks, at the end instead
    LinkDefinitions definitions;     // what it may define, when it holds any
    // Where each of those labels leads by the chunk's own definitions
    // (absent: the chunk does not define it).
    std::vector<std::optional<std::string>> urls;
    std::uint64_t id = 0;      // the chunk's own number, for the definitions' index
    // Labels it defines ending in white space, which md4c finds or not by
    // the buckets of its table.
    std::vector<std::string> odd_labels;
    bool folds_to_ascii = false;  // a character whose case folding is ASCII
  };
  // A chunk defining a label, and where the label leads by its definitions.
  struct Definer {
    std::uint64_t id = 0;
    std::optional<std::string> url;
    // False when which definition md4c finds of the label cannot be told
    // from the chunk: it defines the label twice, or with white space at
    // its end, or md4c could not be asked.
    bool plain = true;
  };
  // The chunks whose text a stretch of `refs` must be parsed with for its
  // links to be those of a whole parse: those defining what it may refer
  // to (one of them for a label defined alike in several). Nothing when
  // that cannot be told so (a label it refers to defined twice otherwise,
  // or one whose lookup depends on the other definitions): then it is
  // parsed with every chunk holding definitions. `replaced` are the
  // chunks the stretch stands for; `merged` is the stretch's own.
  std::optional<std::vector<std::uint64_t>> definers_for(const ReferredLabels& refs, std::size_t first,
                                                         std::size_t last, const Chunk& merged,
                                                         const char*& why) const;
  void index_definitions(const Chunk& chunk, bool add);
  // Numbers `chunk` (of text `own`) and notes what its labels are like.
  void mark(Chunk& chunk, std::string_view own);
  // Each label defined, and the chunks defining it (a chunk that defines
  // one twice is there twice); and how many chunks with definitions could
  // not be read, or may define an ASCII label through folding.
  std::unordered_map<std::string, std::vector<Definer>> definers_;
  std::size_t unreadable_definers_ = 0;
  std::size_t folding_definers_ = 0;
  std::uint64_t next_id_ = 1;
  bool edit_body(std::string_view body, SourceEdit edit, std::size_t max_bytes);
  bool refuse(const char* why) {
    refusal_ = why;
    return false;
  }

  std::vector<Block> blocks_;
  std::vector<SourceSpan> spans_;  // one per block, while blocks_ are kept
  std::vector<Chunk> chunks_;  // in text order, covering the text after the front matter
  std::size_t text_size_ = 0;
  // The front matter's bytes at the text's start and its block (0 or 1),
  // ahead of the chunks.
  std::size_t body_start_ = 0;
  std::size_t front_blocks_ = 0;
  // Footnotes are read: the text's blocks came from a whole parse, whose
  // footnotes follow the chunks' blocks (tail_blocks_ of them). Only an edit
  // of chunks without footnotes, away from the end, stays local then.
  bool notes_ = false;
  std::size_t tail_blocks_ = 0;
  std::vector<BlockSplice> last_splices_;
  bool keeps_blocks_ = true;
  std::vector<std::vector<Block>> fresh_;  // the last edit's new blocks, when the view keeps them
  std::vector<std::vector<SourceSpan>> fresh_spans_;
  // Set when the text had to be parsed whole: every edit asks for a whole parse.
  bool whole_ = false;
  MarkdownFeatures features_;
  const char* refusal_ = "";
};

}  // namespace tl
