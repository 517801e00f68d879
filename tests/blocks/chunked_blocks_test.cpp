// The blocks kept by chunks must always be those of a parse of the whole
// text: after building, and after every edit of long random edit scripts.
#include "preview/blocks/chunked_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "blocks/block_values.h"
#include "blocks/edit_script.h"
#include "preview/blocks/build_blocks.h"

namespace tl::test {
namespace {

// One run of the random test: a starting text, how finely it is cut, and how many edits to make.
// The seed fixes every choice, so a failure can be repeated.
struct Script {
  const char* name;
  std::string markdown;
  std::size_t chunk_bytes;
  std::uint32_t seed;
  int scripts;  // each starts again from `markdown`
  int steps;    // edits per script
  // The share of edits that must stay local, in percent: those near a link
  // definition do not, and long scripts gather definitions. A text that
  // always fell back would test nothing.
  int local_percent;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }
}  // namespace
void PrintTo(const SourceSpan& s, std::ostream* os) { *os << "[" << s.begin << ", " << s.end << ")"; }
namespace {

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(text);
  return out;
}

// Where two block lists part, printed readably (the lists can be long).
std::string first_difference(const std::vector<Block>& got, const std::vector<Block>& want) {
  // Stops at the first unequal index, or at the shorter length when one list is the beginning of
  // the other; the side that has run out then prints nothing.
  std::size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  std::ostringstream out;
  out << "blocks " << got.size() << " vs " << want.size() << ", first difference at " << i << ":\n  got  ";
  if (i < got.size()) PrintTo(got[i], &out);
  out << "\n  want ";
  if (i < want.size()) PrintTo(want[i], &out);
  return out.str();
}

class ChunkedEdits : public testing::TestWithParam<Script> {};

// Drives two objects through the same edits. chunked keeps its blocks, so its splice can be
// checked against a copy from before the edit. twin hands its blocks and spans over at the start,
// and the test keeps them current from the splices alone, as a view would. After each edit both
// must equal a fresh parse of the whole text.
TEST_P(ChunkedEdits, MatchWholeParseAfterEveryEdit) {
  const Script& script = GetParam();
  // The output of mt19937 is fixed by the standard, while that of the library's distributions is
  // not, so taking the remainder repeats the same edits on every platform. The generator lives
  // across the runs, so each script differs though all start from the same text.
  std::mt19937 rng(script.seed);
  auto choose = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  int incremental = 0;
  for (int run = 0; run < script.scripts; ++run) {
    std::string text = script.markdown;
    ChunkedBlocks chunked = ChunkedBlocks::build(text, script.chunk_bytes);
    ASSERT_TRUE(chunked.blocks() == build_blocks(text));
    // A twin whose blocks a view keeps, spliced as the edits say.
    ChunkedBlocks twin = ChunkedBlocks::build(text, script.chunk_bytes);
    std::vector<Block> view = twin.take_blocks();
    std::vector<SourceSpan> view_spans = twin.take_spans();
    for (int step = 0; step < script.steps; ++step) {
      std::string before = text;
      // random_edit changes text in place and returns only positions and lengths. The copy above
      // must therefore come first, and edit below gets the text as it is after the change.
      SourceEdit edit = random_edit(text, choose);
      std::vector<Block> old_blocks = chunked.blocks();
      if (chunked.edit(text, edit)) {
        ++incremental;
        BlockSplice splice = chunked.last_splice();
        // With 10 blocks before, 2 removed and 3 inserted, 11 must be there now.
        ASSERT_EQ(old_blocks.size() - splice.removed + splice.inserted, chunked.blocks().size());
        auto got = chunked.blocks().begin();
        ASSERT_TRUE(std::equal(old_blocks.begin(), old_blocks.begin() + splice.first, got));
        // The blocks behind the splice are unchanged but moved: with first 4, removed 2 and
        // inserted 3, old block 6 is new block 7.
        ASSERT_TRUE(std::equal(old_blocks.begin() + splice.first + splice.removed, old_blocks.end(),
                               got + splice.first + splice.inserted));
      } else {
        // A false result means the edit was not taken in locally, so the caller has to build again
        // from the whole text.
        chunked = ChunkedBlocks::build(text, script.chunk_bytes);
      }
      if (twin.edit(text, edit)) {
        // The order in which arguments are evaluated is not fixed, and the splice is read again
        // for the spans, so taking the fresh blocks must leave last_splice as it was.
        splice(view, twin.last_splice(), twin.take_fresh_blocks());
        splice_spans(view_spans, twin.last_splice(), twin.take_fresh_spans());
      } else {
        // The view's lists belonged to the old object and are replaced together with it.
        twin = ChunkedBlocks::build(text, script.chunk_bytes);
        view = twin.take_blocks();
        view_spans = twin.take_spans();
      }
      SpannedBlocks spanned = build_spanned_blocks(text);
      const std::vector<Block>& whole = spanned.blocks;
      ASSERT_TRUE(view == whole) << "the view's blocks, " << first_difference(view, whole);
      ASSERT_EQ(view_spans, spanned.spans) << "the view's spans, script " << run << ", step " << step;
      ASSERT_EQ(chunked.spans(), spanned.spans) << "script " << run << ", step " << step;
      ASSERT_TRUE(chunked.blocks() == whole)
          << first_difference(chunked.blocks(), whole) << "\nscript " << run << ", step " << step
          << ", edit at " << edit.pos << " -" << edit.removed << " +" << edit.inserted << "\nbefore:\n"
          << testing::PrintToString(before) << "\nafter:\n" << testing::PrintToString(text);
    }
  }
  // Compares shares without division: 400 scripts of 20 edits make 8000, and at 50 percent more
  // than 4000 of them must have stayed local.
  EXPECT_GT(incremental * 100, script.scripts * script.steps * script.local_percent);
}

const std::string kSample(kSampleMarkdown);
const std::string kNoDefinitions = repeated(
    "## Parte\n\nTexto *com ênfase\nem duas linhas* e `código`.\n\n- a\n- b\n\n> c\n\n"
    "```\nbloco\n```\n\n| x | y |\n|---|---|\n| 1 | 2 |\n\n<div>\nh\n</div>\n\n",
    8);
// Every copy links to definitions that stand after all of them, so blocks far from the end depend
// on its last lines.
const std::string kDefinitionsAtTheEnd =
    repeated("Um [link][a] e [outro][b] em texto.\n\n- [a]\n- *b*\n\n", 10) + "[a]: /um\n[b]: /dois\n";

// After the text come chunk size, seed, scripts, steps and percentage. A size of 1 asks for the
// finest cutting, so edits meet as many chunk borders as possible; the larger sizes put several
// blocks together.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ChunkedEdits,
    testing::Values(Script{"SampleEveryRestartPoint", kSample, 1, 1, 400, 20, 50},
                    Script{"SampleSmallChunks", kSample, 64, 2, 200, 20, 33},
                    Script{"SampleLongScripts", kSample, 1, 3, 20, 200, 20},
                    Script{"NoDefinitions", kNoDefinitions, 1, 4, 300, 20, 50},
                    Script{"NoDefinitionsDefaultChunks", kNoDefinitions, ChunkedBlocks::kChunkBytes, 5, 100, 20, 50},
                    Script{"DefinitionsAtTheEnd", kDefinitionsAtTheEnd, 1, 6, 200, 20, 50}),
    [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

// Single edits at the places where a local parse could go wrong; each must
// give the blocks of a whole parse, and say truthfully whether it stayed local.
struct EditCase {
  const char* name;
  std::string before;
  std::size_t pos;
  std::size_t removed;
  std::string inserted;
  // The expected result of edit: true if it was taken in locally, false if a rebuild is needed.
  bool local;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ChunkedEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ChunkedEdit, GivesTheWholeParse) {
  const EditCase& c = GetParam();
  ChunkedBlocks chunked = ChunkedBlocks::build(c.before, 1);
  ASSERT_TRUE(chunked.blocks() == build_blocks(c.before));
  std::string after = c.before;
  // The text is changed first, because edit expects the new text along with the place and lengths
  // of the change.
  after.replace(c.pos, c.removed, c.inserted);
  bool local = chunked.edit(after, SourceEdit{c.pos, c.removed, c.inserted.size()});
  EXPECT_EQ(local, c.local);
  if (!local) chunked = ChunkedBlocks::build(after, 1);
  SpannedBlocks spanned = build_spanned_blocks(after);
  const std::vector<Block>& whole = spanned.blocks;
  EXPECT_TRUE(chunked.blocks() == whole) << first_difference(chunked.blocks(), whole);
  EXPECT_EQ(chunked.spans(), spanned.spans);
}

// Offsets count bytes in before. In "a\n\nb\n\nc\n" offset 3 is the b, so a fence typed there
// swallows b and c and is still local. In DefinitionUnmade the q at 9 fills the blank line, the
// definition becomes paragraph text, and [x] in the first block is no longer a link; such distant
// effects call for a rebuild. Changing just a reference leaves the definitions alone and stays
// local.
INSTANTIATE_TEST_SUITE_P(
    Places, ChunkedEdit,
    testing::Values(
        EditCase{"TypingInAParagraph", "a\n\nb\n\nc\n", 3, 0, "x", true},
        EditCase{"FenceSwallowsTheRest", "a\n\nb\n\nc\n", 3, 0, "```\n", true},
        EditCase{"FenceClosedLater", "a\n\nb\n\n```\nc\n", 3, 0, "```\n", true},
        EditCase{"BlankLineBetweenChunksRemoved", "a\n\nb\n\nc\n", 1, 1, "", true},
        EditCase{"ListMarkerAtAChunkStart", "- a\n\nb\n\nc\n", 3, 0, "- ", true},
        EditCase{"IndentAtAChunkStart", "- a\n\nb\n", 3, 0, "  ", true},
        EditCase{"FenceLineAfterAFenceOpenInAList", "- ~~~a\n\n~~~  b~~~c\n\nd\n", 18, 0, "x", true},
        EditCase{"TheMarkingWordInTheText", "a\n\ntintaleafmark\n\nb\n\nc\n", 16, 0, "\n<!--", true},
        EditCase{"CommentOpenedOnTheLastLine", "a\n\n>", 4, 0, "<!--", true},
        EditCase{"ReferenceToALaterDefinition", "[x] a\n\nb\n\n[x]: /u\n", 1, 0, "y", true},
        EditCase{"DefinitionTyped", "[x] a\n\nb\n\nc\n", 8, 0, "[x]: /u", false},
        EditCase{"DefinitionUnmade", "[x] a\n\nb\n\n[x]: /u\n", 9, 0, "q", false},
        EditCase{"DefinitionHiddenInAFence", "[x]\n\n```\n[x]: /u\n```\n", 5, 3, "", false}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::test
