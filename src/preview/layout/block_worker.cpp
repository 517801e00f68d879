/*
 * Runs the parsing of Markdown into blocks on one background thread. post() fills a single waiting
 * slot, run() empties it, builds without holding the lock and fills a single result slot, and
 * take() empties that. Blocks handed to discard() are freed by the same loop. The mutex guards the
 * slots and flags, while the parse reads its stop flag as an atomic.
 */
#include "preview/layout/block_worker.h"

#include <xxhash.h>

#include <algorithm>
#include <string_view>
#include <utility>

#include "preview/layout/block_characters.h"
#include "preview/layout/block_hash.h"
#include "threads/background_priority.h"

namespace tl::preview {

BlockWorker::BlockWorker(std::function<void()> on_result)
    : on_result_(std::move(on_result)), thread_([this] { run(); }) {}

BlockWorker::~BlockWorker() {
  {
    std::lock_guard lock(state_);
    stopping_ = true;
    waiting_.reset();
  }
  stop_parse_ = true;  // a parse under way ends early
  wake_.notify_all();
  // The worker may still call `on_result_` before it ends, so whatever the callback uses must live
  // until this join returns.
  thread_.join();
}

void BlockWorker::post(BlockJob job) {
  {
    std::lock_guard lock(state_);
    waiting_ = std::move(job);
  }
  wake_.notify_one();
}

std::optional<BuiltBlocks> BlockWorker::take() {
  std::lock_guard lock(state_);
  // exchange leaves the slot empty; a plain move would leave the optional engaged, and busy()
  // would stay true.
  return std::exchange(result_, std::nullopt);
}

bool BlockWorker::busy() const {
  std::lock_guard lock(state_);
  return waiting_ || parsing_ || result_;
}

void BlockWorker::discard(std::vector<Block> blocks) {
  if (blocks.empty()) return;
  {
    std::lock_guard lock(state_);
    discarded_.push_back(std::move(blocks));
  }
  wake_.notify_one();
}

void BlockWorker::wait_idle() {
  std::unique_lock lock(state_);
  // A result not taken yet does not hold this up, although busy() counts it.
  idle_.wait(lock, [this] { return !waiting_ && !parsing_; });
}

std::uint64_t BlockWorker::parses() const {
  std::lock_guard lock(state_);
  return parses_;
}

void BlockWorker::run() {
  lower_own_priority();
  std::unique_lock lock(state_);
  for (;;) {
    wake_.wait(lock, [this] { return waiting_ || !discarded_.empty() || stopping_; });
    if (stopping_) return;
    // Freed outside the lock, like the parse.
    std::vector<std::vector<Block>> garbage = std::move(discarded_);
    discarded_.clear();
    std::optional<BlockJob> job = std::exchange(waiting_, std::nullopt);
    // Set under the same lock that emptied `waiting_`, so that no other thread sees the job as
    // neither waiting nor running.
    parsing_ = job.has_value();
    lock.unlock();
    garbage.clear();
    if (!job) {
      lock.lock();
      continue;
    }

    BuiltBlocks built;
    built.sequence = job->sequence;
    if (!job->text && job->pieces) job->text = std::make_shared<const std::string>(job->pieces->joined());
    job->pieces.reset();
    const std::string_view text = job->text ? std::string_view(*job->text) : std::string_view();
    built.text_hash = XXH3_64bits(text.data(), text.size());
    // Without a shown hash this is false, so the blocks are built.
    built.unchanged = job->shown_hash == built.text_hash;
    if (!built.unchanged) {
      built.chunks = ChunkedBlocks::build(text, ChunkedBlocks::kChunkBytes, &stop_parse_, job->features);
      built.blocks = built.chunks->take_blocks();
      built.spans = built.chunks->take_spans();
      built.hashes = block_hashes(built.blocks);
      built.characters = characters_of(built.blocks);
    }
    // The text may be the last copy; it goes here rather than on the frame.
    job.reset();

    lock.lock();
    // Swapped under the lock, but an untaken older result is freed after unlocking.
    std::optional<BuiltBlocks> replaced = std::exchange(result_, std::move(built));
    parsing_ = false;
    ++parses_;
    idle_.notify_all();
    const bool wake = on_result_ != nullptr;
    lock.unlock();
    replaced.reset();
    // Called with the lock released, so the callback can call take() or post() without deadlock.
    if (wake) on_result_();
    lock.lock();
  }
}

}  // namespace tl::preview
