#pragma once
// Builds the preview's blocks on a thread of its own, so that typing in a
// document of megabytes never waits for the Markdown parser (about 13 ms a
// megabyte here). md4c keeps its state on the stack, so a parse needs
// nothing from the frame but a copy of the text.
//
// One job at a time: a job posted while another waits replaces it (only the
// newest text matters), and the newest result replaces one not taken yet.
// The frame never waits: it posts, and takes a result when there is one.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/text_pieces.h"
#include "preview/blocks/block.h"
#include "preview/blocks/chunked_blocks.h"

namespace tl::preview {

struct BlockJob {
  std::uint64_t sequence = 0;  // the poster's number for the job, handed back with its result
  std::shared_ptr<const std::string> text;
  // The hash of the text whose blocks are shown: a text with the same hash
  // needs no new blocks (the revision also changes when the file is saved).
  std::optional<std::uint64_t> shown_hash;
  MarkdownFeatures features;  // what the text is read with
  // Or the text as shared pieces, joined on the worker: a large text then
  // costs the frame that posts it nothing.
  std::shared_ptr<const TextPieces> pieces;
};

struct BuiltBlocks {
  std::uint64_t sequence = 0;
  std::uint64_t text_hash = 0;
  std::vector<Block> blocks;
  std::vector<SourceSpan> spans;      // of each block, in the text
  std::vector<std::uint64_t> hashes;  // of each block (block_hash.h)
  std::vector<char32_t> characters;   // that the blocks show (block_characters.h)
  bool unchanged = false;  // the text had the shown hash; `blocks` is empty
  // The text's chunks, their blocks handed over to `blocks`: what lets the
  // frame re-parse a local edit itself.
  std::optional<ChunkedBlocks> chunks;
};

class BlockWorker {
 public:
  // `on_result` runs on the worker's thread whenever a result is ready, so
  // that an idle window wakes up to show it; it may be empty.
  explicit BlockWorker(std::function<void()> on_result = {});
  // Stops after the parse under way, if any: md4c cannot be interrupted, and
  // one parse takes at most a few tenths of a second.
  ~BlockWorker();
  BlockWorker(const BlockWorker&) = delete;
  BlockWorker& operator=(const BlockWorker&) = delete;

  // Parses `job.text` soon, in place of a job that has not started yet.
  void post(BlockJob job);
  // The newest result not taken yet.
  std::optional<BuiltBlocks> take();
  // True while a job waits or runs or its result waits to be taken.
  bool busy() const;
  // Frees `blocks` on the worker: a document's blocks are hundreds of
  // thousands of strings, whose freeing would cost the frame milliseconds.
  void discard(std::vector<Block> blocks);

  // Tests and benches only, never a frame: waits until no job waits or runs.
  void wait_idle();
  std::uint64_t parses() const;  // texts parsed so far

 private:
  void run();

  std::function<void()> on_result_;
  mutable std::mutex state_;
  std::condition_variable wake_, idle_;
  std::optional<BlockJob> waiting_;
  std::optional<BuiltBlocks> result_;
  std::vector<std::vector<Block>> discarded_;
  bool parsing_ = false, stopping_ = false;
  std::atomic<bool> stop_parse_{false};  // read by the parse, outside the lock
  std::uint64_t parses_ = 0;
  std::thread thread_;  // last: it starts once everything above exists
};

}  // namespace tl::preview
