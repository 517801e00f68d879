// The block worker on its own: what it hands back, which job wins, and that
// it can be destroyed at any moment.
#include "preview/layout/block_worker.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <memory>
#include <string>
#include <vector>

#include "preview/blocks/build_blocks.h"
#include "preview/layout/block_hash.h"
#include "worker_gate.h"

namespace tl::test {
namespace {

using preview::BlockJob;
using preview::BlockWorker;
using preview::BuiltBlocks;

// Jobs share ownership of an immutable text, so it outlives the caller's copy while the worker
// reads it.
std::shared_ptr<const std::string> shared(std::string text) {
  return std::make_shared<const std::string>(std::move(text));
}

// Must agree with the worker's own hash of the text, since tests both compare it with results and
// pass it in as the hash already shown.
std::uint64_t hash_of(const std::string& text) { return XXH3_64bits(text.data(), text.size()); }

std::string long_text(std::size_t paragraphs) {
  std::string text;
  for (std::size_t i = 0; i < paragraphs; ++i)
    text += "Parágrafo " + std::to_string(i) + " com *ênfase*, `código` e [uma ligação](https://a.example).\n\n";
  return text;
}

// The empty text is included because it too must yield a result, not silence. The long one gives
// the worker thousands of blocks.
const std::string kTexts[] = {
    "",
    "# Título\n\nUm parágrafo com **negrito** e _itálico_.\n",
    "- um\n- dois\n  - três\n\n> citação\n\n---\n",
    "| a | b |\n|---|---|\n| 1 | 2 |\n\n```cpp\nint x;\n```\n",
    long_text(3000),
};

TEST(BlockWorker, GivesWhatBuildBlocksGivesForTheSameText) {
  BlockWorker worker;
  std::uint64_t sequence = 0;
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 40));
    // No shown hash is given, so the worker has to parse. The sequence lets the result be matched
    // to its job.
    worker.post({++sequence, shared(text), std::nullopt});
    // The job runs on another thread, so a result can be counted on only after this wait.
    worker.wait_idle();
    std::optional<BuiltBlocks> built = worker.take();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->sequence, sequence);
    EXPECT_FALSE(built->unchanged);
    EXPECT_EQ(built->text_hash, hash_of(text));
    // The reference is built directly on the test's thread.
    const std::vector<Block> expected = build_blocks(text);
    EXPECT_TRUE(built->blocks == expected);
    EXPECT_EQ(built->hashes, preview::block_hashes(expected));
    EXPECT_FALSE(worker.take()) << "a result is taken once";
    EXPECT_FALSE(worker.busy());
  }
}

// A text handed over as the buffer's shared pieces is joined on the worker
// and read exactly as the same text handed over whole.
TEST(BlockWorker, ATextInPiecesGivesWhatTheWholeTextGives) {
  BlockWorker worker;
  std::uint64_t sequence = 0;
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 40));
    BlockJob job{++sequence, nullptr, std::nullopt};
    job.pieces = std::make_shared<const TextPieces>(text);
    worker.post(std::move(job));
    worker.wait_idle();
    std::optional<BuiltBlocks> built = worker.take();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->text_hash, hash_of(text));
    EXPECT_TRUE(built->blocks == build_blocks(text));
  }
}

TEST(BlockWorker, ATextWithTheShownHashNeedsNoBlocks) {
  // The revision changes when the file is saved, the text does not.
  BlockWorker worker;
  const std::string text = long_text(10);
  // The third member is the hash of the text on show; as it equals this text's, the result says
  // unchanged and carries no blocks.
  worker.post({1, shared(text), hash_of(text)});
  worker.wait_idle();
  std::optional<BuiltBlocks> built = worker.take();
  ASSERT_TRUE(built);
  EXPECT_TRUE(built->unchanged);
  EXPECT_TRUE(built->blocks.empty());
  EXPECT_EQ(built->text_hash, hash_of(text));
}

TEST(BlockWorker, OnlyTheNewestOfTheJobsPostedWhileItIsBusyIsParsed) {
  // Declared before the worker so that it is destroyed after it: the worker's callback uses the
  // gate.
  WorkerGate gate;
  BlockWorker worker(gate.callback());
  worker.post({1, shared("primeiro\n"), std::nullopt});
  gate.wait_until_held();  // the first job is done; the worker waits in its callback
  for (std::uint64_t sequence = 2; sequence <= 9; ++sequence)
    worker.post({sequence, shared("texto " + std::to_string(sequence) + "\n"), std::nullopt});
  // Job 1 is parsed and held at the gate. Jobs 2 to 9 then replace one another while waiting, so
  // opening the gate leaves only 9 to parse: two parses in all.
  EXPECT_TRUE(worker.busy());
  gate.open();
  worker.wait_idle();
  std::optional<BuiltBlocks> built = worker.take();
  ASSERT_TRUE(built);
  EXPECT_EQ(built->sequence, 9u) << "the newest result replaced the first, not taken yet";
  EXPECT_EQ(built->blocks, build_blocks("texto 9\n"));
  EXPECT_EQ(worker.parses(), 2u) << "the jobs in between were never parsed";
}

TEST(BlockWorker, IsDestroyedSafelyAtAnyMoment) {
  const std::string big = long_text(40000);  // about 3 MB: the parse is still under way
  {
    // Destroyed without ever having had a job, so its thread must end without one.
    BlockWorker idle;
  }
  {
    BlockWorker parsing;
    parsing.post({1, shared(big), std::nullopt});
  }
  {
    BlockWorker with_waiting_job;
    with_waiting_job.post({1, shared(big), std::nullopt});
    with_waiting_job.post({2, shared(big), std::nullopt});
    // Adds blocks handed over for disposal to the running and waiting jobs.
    with_waiting_job.discard(build_blocks(long_text(100)));
  }
  {
    // Here the job has finished, but its result is never taken.
    BlockWorker with_result;
    with_result.post({1, shared("texto\n"), std::nullopt});
    with_result.wait_idle();
  }
  // There is no value to check: reaching this point means that each destructor returned without a
  // crash or a hang.
  SUCCEED();
}

}  // namespace
}  // namespace tl::test
