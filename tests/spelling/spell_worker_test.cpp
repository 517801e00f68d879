/*
 * Drives the worker as a caller would: set a language, post work, wait until it is idle, then take
 * the results. The language goes in before any batch, and each take follows wait_idle, so the
 * answers are complete when read. Two tests use dictionaries installed on the system; the last one
 * names files that do not exist.
 */
#include "spelling/spell_worker.h"

#include <gtest/gtest.h>

#include "spelling/dictionaries.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using namespace spelling;

CheckBatch batch_of(std::string line) {
  // Read before the move: std::move(line) stands earlier in the braces than the end offset, which
  // would then come from a moved-from string.
  const std::size_t size = line.size();
  return CheckBatch{0, 0, std::move(line), {{0, 1, 0, size}}};
}

std::optional<Dictionary> brazilian() { return pick_dictionary(find_dictionaries(dictionary_folders(nullptr)), "pt_BR"); }

TEST(SpellWorker, ChecksABatchAndSuggests) {
  auto language = brazilian();
  ASSERT_TRUE(language);
  SpellWorker worker;
  worker.set_language(*language);
  worker.post(batch_of("Uma fraze com erro"));
  worker.post(SuggestionRequest{7, "fraze"});
  worker.wait_idle();
  auto results = worker.take_results();
  ASSERT_TRUE(results);
  ASSERT_EQ(results->lines.size(), 1u);
  // Byte offsets, end excluded: "Uma " takes bytes 0 to 3, so "fraze" is 4 to 9.
  EXPECT_EQ(results->lines[0].wrong, (std::vector<WordSpan>{{4, 9}}));
  auto suggestions = worker.take_suggestions();
  ASSERT_TRUE(suggestions);
  EXPECT_EQ(suggestions->id, 7u);
  ASSERT_FALSE(suggestions->words.empty());
  EXPECT_EQ(suggestions->words.front(), "frase");
}

TEST(SpellWorker, ExtraWordsApplyToLaterBatches) {
  auto language = brazilian();
  ASSERT_TRUE(language);
  SpellWorker worker;
  worker.set_language(*language);
  worker.add_extra_words({"fraze"});
  worker.post(batch_of("Uma fraze"));
  worker.wait_idle();
  EXPECT_TRUE(worker.take_results()->lines[0].wrong.empty());
}

TEST(SpellWorker, AMissingDictionaryFailsWithoutCrashing) {
  TempDir empty;
  SpellWorker worker;
  worker.set_language({"pt_BR", empty / "pt_BR.aff", empty / "pt_BR.dic"});
  worker.post(batch_of("Uma fraze"));
  worker.wait_idle();
  EXPECT_TRUE(worker.language_failed());
  // The batch still comes back with its line, and nothing on it is flagged.
  EXPECT_TRUE(worker.take_results()->lines[0].wrong.empty());
}

}  // namespace
}  // namespace tl::test
