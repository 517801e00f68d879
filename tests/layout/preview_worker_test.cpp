// The preview with texts large enough for the block worker: what a frame
// shows while the worker parses, and which of its results it takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <variant>
#include <vector>

#include "preview/blocks/build_blocks.h"
#include "preview/layout/block_heights.h"
#include "preview_harness.h"
#include "worker_gate.h"

namespace tl::test {
namespace {

// Past the size a frame parses itself.
std::string large_text(const std::string& word = "palavras") {
  std::string text;
  for (int i = 0; i < 1500; ++i)
    text += "Parágrafo " + std::to_string(i) + " com algumas " + word + " para ocupar uma linha.\n\n";
  return text;
}

// Whole block lists are too long to print when they differ.
bool shows(const PreviewCache& cache, const std::string& text) { return cache.blocks == build_blocks(text); }

TEST(PreviewOfALargeText, ShowsNothingUntilItsFirstBlocksComeThenThem) {
  PreviewHarness h;
  const std::string text = large_text();
  h.frame(text);
  EXPECT_TRUE(parse_pending(h.cache));
  EXPECT_TRUE(h.texts().empty()) << "not even the message for an empty text";
  wait_for_worker(h.cache);
  h.frame(text);
  EXPECT_FALSE(parse_pending(h.cache));
  EXPECT_TRUE(shows(h.cache, text));
  EXPECT_NE(h.find("Parágrafo 0 com algumas palavras para ocupar uma linha."), nullptr);
}

TEST(PreviewOfALargeText, SmallTextsShowOnTheirOwnFrameWithoutAWorker) {
  PreviewHarness h;
  h.frame("# Título\n");
  EXPECT_TRUE(shows(h.cache, "# Título\n"));
  EXPECT_FALSE(h.cache.parsing.worker);
}

TEST(PreviewOfALargeText, TypingWhileTheWorkerIsBusyPostsOnlyTheNewestTextWhenItIsFree) {
  WorkerGate gate;
  PreviewHarness h;
  h.cache.parsing.on_result = gate.callback();
  h.frame(large_text("v1"));
  gate.wait_until_held();  // v1's blocks are ready; the worker is held
  h.frame(large_text("v2"));  // takes v1's blocks and posts v2, which waits
  for (const char* version : {"v3", "v4", "v5"}) h.frame(large_text(version));
  EXPECT_TRUE(shows(h.cache, large_text("v1")));
  gate.open();
  wait_for_worker(h.cache);
  h.frame(large_text("v5"));  // takes v2's blocks and posts v5
  EXPECT_TRUE(shows(h.cache, large_text("v2")));
  wait_for_worker(h.cache);
  h.frame(large_text("v5"));
  EXPECT_TRUE(shows(h.cache, large_text("v5")));
  EXPECT_FALSE(parse_pending(h.cache));
  EXPECT_EQ(h.cache.parsing.sequence, 3u) << "v3 and v4 were never copied for the worker";
  EXPECT_EQ(h.cache.parsing.worker->parses(), 3u);
}

TEST(PreviewOfALargeText, AResultOvertakenByAParseOnTheFrameIsNeverShown) {
  WorkerGate gate;
  PreviewHarness h;
  h.cache.parsing.on_result = gate.callback();
  h.frame(large_text("A"));
  gate.wait_until_held();
  h.frame(large_text("B"));  // shows A, posts B, which waits behind the gate
  const std::string small = "# Quase tudo apagado\n";
  h.frame(small);
  EXPECT_TRUE(shows(h.cache, small));
  gate.open();
  wait_for_worker(h.cache);
  h.frame(small);  // B's blocks are ready now, and older than the text shown
  EXPECT_TRUE(shows(h.cache, small));
  EXPECT_FALSE(parse_pending(h.cache));
}

TEST(PreviewOfALargeText, BlocksFromTheWorkerKeepTheHeightsOfTheUnchangedOnes) {
  PreviewHarness h;
  std::string text = large_text();
  h.settle(text);
  const std::uint64_t builds = h.cache.build_count, measured = h.cache.measured_blocks;
  text[text.find("Parágrafo 700") + 1] = 'A';
  h.frame(text);
  wait_for_worker(h.cache);
  h.frame(text);
  EXPECT_EQ(h.cache.build_count, builds + 1);
  EXPECT_EQ(h.cache.measured_blocks, measured + 1) << "only the changed paragraph is measured again";
}

TEST(PreviewOfALargeText, TheCacheGoesSafelyWhileTheWorkerParses) {
  std::string text;
  for (int i = 0; i < 20; ++i) text += large_text();  // some 2 MB
  auto h = std::make_unique<PreviewHarness>();
  h->frame(text);
  ASSERT_TRUE(parse_pending(h->cache));
  h.reset();
  SUCCEED();
}

// A text that remembers its edits by revision, as the editor's text buffer
// does, for the preview to ask what changed.
struct EditedText {
  std::string text;
  std::uint64_t revision = 1;
  std::vector<std::pair<std::uint64_t, SourceEdit>> edits;  // each with the revision it made

  void replace(std::size_t pos, std::size_t removed, std::string_view inserted) {
    text.replace(pos, removed, inserted);
    edits.emplace_back(++revision, SourceEdit{pos, removed, inserted.size()});
  }
  // Only single edits are covered here: enough for a frame per edit.
  std::optional<SourceEdit> since(std::uint64_t from) const {
    if (from == revision) return SourceEdit{};
    if (edits.empty() || edits.back().first != from + 1) return std::nullopt;
    return edits.back().second;
  }
  void attach(PreviewHarness& h) {
    h.edits_since = [this](std::uint64_t from) { return since(from); };
  }
  void frame(PreviewHarness& h) {
    h.revision = revision;
    h.frame(text);
  }
};

// Another document opened: until its blocks come, the preview shows nothing
// rather than the document before it.
TEST(PreviewOfALargeText, AWholeNewTextDoesNotShowTheOldOneMeanwhile) {
  PreviewHarness h;
  EditedText doc{large_text()};
  doc.attach(h);
  doc.frame(h);
  wait_for_worker(h.cache);
  doc.frame(h);
  ASSERT_TRUE(shows(h.cache, doc.text));
  std::string other = large_text();
  other.replace(0, 1, "#");  // another text of about the same size
  doc.replace(0, doc.text.size(), other);
  doc.frame(h);
  EXPECT_TRUE(h.cache.blocks.empty());
  EXPECT_TRUE(parse_pending(h.cache));
  wait_for_worker(h.cache);
  doc.frame(h);
  EXPECT_TRUE(shows(h.cache, doc.text));
}

TEST(PreviewOfALargeText, ALocalEditShowsOnItsOwnFrameAndKeepsTheOtherHeights) {
  PreviewHarness h;
  EditedText doc{large_text()};
  doc.attach(h);
  for (int i = 0; i < 4; ++i) {
    doc.frame(h);
    wait_for_worker(h.cache);
  }
  const std::uint64_t parses = h.cache.parsing.worker->parses(), measured = h.cache.measured_blocks;
  doc.replace(doc.text.find("Parágrafo 700") + 1, 0, "X");
  doc.frame(h);
  EXPECT_FALSE(parse_pending(h.cache));
  EXPECT_TRUE(shows(h.cache, doc.text));
  EXPECT_EQ(h.cache.parsing.worker->parses(), parses) << "the worker was not asked";
  EXPECT_EQ(h.cache.measured_blocks, measured + 1) << "only the changed paragraph is measured again";
}

// Local edits sum again only the tops after them, and number only the
// listings and tables they bring: what they leave must be what summing and
// numbering everything would give.
TEST(PreviewOfALargeText, LocalEditsLeaveTheTopsAndIdentitiesAWholeLayoutWould) {
  struct Edit {
    const char* name;
    std::string_view at;
    std::size_t removed;
    std::string_view inserted;
  };
  PreviewHarness h;
  EditedText doc{large_text()};
  doc.attach(h);
  for (int i = 0; i < 4; ++i) {
    doc.frame(h);
    wait_for_worker(h.cache);
  }
  // Blocks unlike the others, so that no estimate comes out right by chance.
  std::string long_paragraph = "Longo";
  for (int i = 0; i < 80; ++i) long_paragraph += " e mais palavras";
  long_paragraph += "\n\n";
  for (const Edit& e : {Edit{"a letter", "Parágrafo 700", 0, "X"},
                        Edit{"a long new paragraph", "Parágrafo 20 ", 0, long_paragraph},
                        Edit{"a listing", "Parágrafo 900 ", 0, "```\nx\ny\nz\n```\n\n"},
                        Edit{"a table", "Parágrafo 30 ", 0, "| a |\n|---|\n| b |\n\n"},
                        Edit{"two paragraphs joined", "\n\nParágrafo 1200 ", 2, " "},
                        Edit{"another listing before", "Parágrafo 5 ", 0, "```\ny\n```\n\n"}}) {
    SCOPED_TRACE(e.name);
    doc.replace(doc.text.find(e.at), e.removed, e.inserted);
    doc.frame(h);
    doc.frame(h);  // and the blocks it brought measured
    ASSERT_FALSE(parse_pending(h.cache));
    ASSERT_TRUE(h.cache.layout.all_measured);
    ASSERT_TRUE(shows(h.cache, doc.text));
    PreviewLayout whole = h.cache.layout;
    preview::sum_tops(whole, h.cache.blocks);
    EXPECT_EQ(h.cache.layout.tops, whole.tops);
    // Listings and tables: one identity each, none shared.
    std::vector<std::uint32_t> listings, tables;
    for (std::size_t i = 0; i < h.cache.blocks.size(); ++i) {
      if (std::holds_alternative<CodeListing>(h.cache.blocks[i])) listings.push_back(h.cache.layout.ordinals[i]);
      if (std::holds_alternative<TableBlock>(h.cache.blocks[i])) tables.push_back(h.cache.layout.ordinals[i]);
    }
    for (auto* ids : {&listings, &tables}) {
      std::sort(ids->begin(), ids->end());
      EXPECT_EQ(std::adjacent_find(ids->begin(), ids->end()), ids->end());
      EXPECT_EQ(std::count(ids->begin(), ids->end(), 0u), 0);
    }
  }
}

TEST(PreviewOfALargeText, EditsThatAreNotLocalGoToTheWorker) {
  struct Case {
    const char* name;
    std::string_view find;
    std::string_view inserted;
    std::string word = "palavras";
  };
  for (const Case& c : {Case{"a fence that swallows the rest", "Parágrafo 10 ", "```\n"},
                        Case{"a link definition that every paragraph may use", "Parágrafo 10 ", "[p]: /u\n\n", "[p]"}}) {
    SCOPED_TRACE(c.name);
    PreviewHarness h;
    EditedText doc{large_text(c.word)};
    doc.attach(h);
    doc.frame(h);
    wait_for_worker(h.cache);
    doc.frame(h);
    doc.replace(doc.text.find(c.find), 0, c.inserted);
    doc.frame(h);
    EXPECT_TRUE(parse_pending(h.cache));
    wait_for_worker(h.cache);
    doc.frame(h);
    EXPECT_TRUE(shows(h.cache, doc.text));
  }
}

TEST(PreviewOfALargeText, AnEditNotKnownAnyMoreGoesToTheWorker) {
  PreviewHarness h;
  EditedText doc{large_text()};
  doc.attach(h);
  doc.frame(h);
  wait_for_worker(h.cache);
  doc.frame(h);
  doc.replace(0, 0, "A");
  doc.replace(0, 0, "B");  // two edits: this text's record reaches back only one
  doc.frame(h);
  EXPECT_TRUE(parse_pending(h.cache));
  wait_for_worker(h.cache);
  doc.frame(h);
  EXPECT_TRUE(shows(h.cache, doc.text));
}

// A definition that few chunks may refer to is taken in on the frame, and
// so is a change to it: the chunk far away that refers to it is parsed
// again and spliced in beside the edit's own.
TEST(PreviewOfALargeText, ADefinitionFewChunksUseStaysLocal) {
  PreviewHarness h;
  EditedText doc{large_text()};
  doc.attach(h);
  doc.frame(h);
  wait_for_worker(h.cache);
  doc.frame(h);
  doc.replace(doc.text.find("Parágrafo 1000 "), 0, "[q] ");
  doc.frame(h);
  for (std::string_view inserted : {"[q]: /u\n\n", "v", ""}) {
    SCOPED_TRACE(std::string(inserted));
    const std::size_t at = doc.text.find("Parágrafo 10 ");
    if (inserted.empty())
      doc.replace(at - 10, 10, "");  // the definition unmade
    else
      doc.replace(inserted == "v" ? at - 3 : at, 0, inserted);
    doc.frame(h);
    EXPECT_FALSE(parse_pending(h.cache));
    EXPECT_TRUE(shows(h.cache, doc.text));
  }
}

TEST(PreviewOfALargeText, AfterTheWorkerEditsAreLocalAgainWithTheDefinitionsItFound) {
  PreviewHarness h;
  EditedText doc{large_text()};
  doc.attach(h);
  doc.frame(h);
  wait_for_worker(h.cache);
  doc.frame(h);
  doc.replace(doc.text.size(), 0, "[a]: /u\n");  // a definition: the worker parses it
  doc.frame(h);
  wait_for_worker(h.cache);
  doc.frame(h);
  ASSERT_FALSE(parse_pending(h.cache));
  doc.replace(doc.text.find("Parágrafo 3 "), 0, "[a] ");  // a reference to it, far away
  doc.frame(h);
  EXPECT_FALSE(parse_pending(h.cache));
  EXPECT_TRUE(shows(h.cache, doc.text));
}

// Keys typed while the worker parses the whole text after an edit that was
// not local: when its result comes, they are caught up as one local edit,
// not with another whole parse.
TEST(PreviewOfALargeText, KeysTypedDuringAWholeParseAreCaughtUpLocally) {
  WorkerGate gate;
  PreviewHarness h;
  h.cache.parsing.on_result = gate.callback();
  EditedText doc{large_text()};
  doc.attach(h);
  doc.frame(h);
  gate.wait_until_held();  // the first blocks are ready; the worker is held
  // A fence that swallows the rest, more than a frame parses: a whole
  // parse, posted to wait while the worker is held.
  doc.replace(doc.text.find("Parágrafo 100 "), 0, "```\n");
  doc.frame(h);
  doc.replace(doc.text.find("Parágrafo 3 "), 0, "x");  // local, but no chunks until that parse comes
  doc.frame(h);
  EXPECT_TRUE(parse_pending(h.cache));
  gate.open();
  wait_for_worker(h.cache);
  doc.frame(h);
  EXPECT_FALSE(parse_pending(h.cache)) << "no whole parse again";
  EXPECT_TRUE(shows(h.cache, doc.text));
  wait_for_worker(h.cache);
  EXPECT_EQ(h.cache.parsing.worker->parses(), 2u);
}

}  // namespace
}  // namespace tl::test
