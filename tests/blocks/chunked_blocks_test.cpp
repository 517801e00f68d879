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

struct Script {
  const char* name;
  std::string markdown;
  // With 1 the smallest size is asked for, so that edits fall near chunk edges as often as
  // possible.
  std::size_t chunk_bytes;
  std::uint32_t seed;
  int scripts;  // each starts again from `markdown`
  int steps;    // edits per script
  // The share of edits that must stay local, in percent: a footnote typed
  // or front matter touched reads the text whole. A text that always fell
  // back would test nothing.
  int local_percent;
  MarkdownFeatures features = {};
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
  // Stops at the end of the shorter list. If one list is the start of the other, i equals its
  // length and its line below stays empty.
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

// Two chunked copies go through the same edits. chunked keeps its blocks, so they can be read
// after each edit and its splices checked against a copy from before. twin gives its blocks away
// at once and is followed by view, which learns of changes through the splices and fresh blocks
// alone. After each edit both must equal a parse of the whole text, spans included. An edit that
// returns false leaves the caller to build anew, and the same comparison covers that path.
TEST_P(ChunkedEdits, MatchWholeParseAfterEveryEdit) {
  const Script& script = GetParam();
  std::mt19937 rng(script.seed);
  // The output of mt19937 is fixed by the C++ standard, and the remainder is plain arithmetic, so
  // a seed gives the same choices on each platform, which the standard distributions do not
  // promise. n must not be zero.
  auto choose = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  int incremental = 0;
  for (int run = 0; run < script.scripts; ++run) {
    // The text starts afresh but the generator runs on, so the scripts of one entry differ.
    std::string text = script.markdown;
    const MarkdownFeatures features = script.features;
    ChunkedBlocks chunked = ChunkedBlocks::build(text, script.chunk_bytes, nullptr, features);
    ASSERT_TRUE(chunked.blocks() == build_blocks(text, nullptr, features));
    // A twin whose blocks a view keeps, spliced as the edits say.
    ChunkedBlocks twin = ChunkedBlocks::build(text, script.chunk_bytes, nullptr, features);
    // From here on view and view_spans own the lists; twin is still given the edits, but its
    // blocks() is not read again.
    std::vector<Block> view = twin.take_blocks();
    std::vector<SourceSpan> view_spans = twin.take_spans();
    for (int step = 0; step < script.steps; ++step) {
      std::string before = text;
      SourceEdit edit = random_edit(text, choose);
      // Copied before the edit, because afterwards chunked.blocks() holds the new list.
      std::vector<Block> old_blocks = chunked.blocks();
      if (chunked.edit(text, edit)) {
        ++incremental;
        // Outside the splices, the blocks are the old ones.
        std::vector<Block> kept = old_blocks;
        // The splices are applied in order. A splice's first counts in the list as it stands after
        // the splices before it, and the same index is used to read the finished list, so a later
        // splice must not lie in front of an earlier one. For example, first 1, removed 1,
        // inserted 2 turns a, b, c into a, two new blocks, c, with the new ones read from
        // positions 1 and 2 of the finished list.
        for (const BlockSplice& splice : chunked.last_splices()) {
          ASSERT_LE(splice.first + splice.removed, kept.size());
          std::vector<Block> fresh(chunked.blocks().begin() + static_cast<std::ptrdiff_t>(splice.first),
                                   chunked.blocks().begin() + static_cast<std::ptrdiff_t>(splice.first + splice.inserted));
          tl::splice(kept, splice, std::move(fresh));
        }
        // A block changed by the edit but not reported in a splice is still the old one in kept,
        // and fails here.
        ASSERT_TRUE(kept == chunked.blocks());
      } else {
        chunked = ChunkedBlocks::build(text, script.chunk_bytes, nullptr, features);
      }
      if (twin.edit(text, edit)) {
        // The lists come in step with last_splices(), one entry for each splice, which the two
        // size checks make sure of before the loop indexes all three by i.
        std::vector<std::vector<Block>> fresh = twin.take_fresh_blocks();
        std::vector<std::vector<SourceSpan>> fresh_spans = twin.take_fresh_spans();
        const std::vector<BlockSplice>& splices = twin.last_splices();
        ASSERT_EQ(fresh.size(), splices.size());
        ASSERT_EQ(fresh_spans.size(), splices.size());
        for (std::size_t i = 0; i < splices.size(); ++i) {
          splice(view, splices[i], std::move(fresh[i]));
          // The same splice moves blocks and spans, so view and view_spans go on describing the
          // same block at the same index.
          splice_spans(view_spans, splices[i], std::move(fresh_spans[i]));
        }
      } else {
        twin = ChunkedBlocks::build(text, script.chunk_bytes, nullptr, features);
        view = twin.take_blocks();
        view_spans = twin.take_spans();
      }
      SpannedBlocks spanned = build_spanned_blocks(text, nullptr, features);
      const std::vector<Block>& whole = spanned.blocks;
      const std::string where = "script " + std::to_string(run) + ", step " + std::to_string(step) + ", edit at " +
                                std::to_string(edit.pos) + " -" + std::to_string(edit.removed) + " +" +
                                std::to_string(edit.inserted) + "\nbefore:\n" + testing::PrintToString(before) +
                                "\nafter:\n" + testing::PrintToString(text);
      // ASSERT rather than EXPECT, as the steps after a mismatch would start from wrong blocks.
      // ASSERT_TRUE on == keeps gtest from printing both lists in full; first_difference shows the
      // place where they part.
      ASSERT_TRUE(chunked.blocks() == whole) << first_difference(chunked.blocks(), whole) << "\n" << where;
      ASSERT_EQ(chunked.spans(), spanned.spans) << where;
      ASSERT_TRUE(view == whole) << "the view's blocks, " << first_difference(view, whole) << "\n" << where;
      ASSERT_EQ(view_spans, spanned.spans) << "the view's spans, " << where;
    }
  }
  // Compares percentages without dividing. SampleEveryRestartPoint makes 400 x 20 = 8000 edits at
  // 50 percent, so incremental must be above 4000. A share of -1 makes the right side negative and
  // passes even with no local edit.
  EXPECT_GT(incremental * 100, script.scripts * script.steps * script.local_percent);
}

const std::string kSample(kSampleMarkdown);
const std::string kNoDefinitions = repeated(
    "## Parte\n\nTexto *com ênfase\nem duas linhas* e `código`.\n\n- a\n- b\n\n> c\n\n"
    "```\nbloco\n```\n\n| x | y |\n|---|---|\n| 1 | 2 |\n\n<div>\nh\n</div>\n\n",
    8);
// Each of the ten copies refers to definitions that come only at the very end, so an edit there
// can change links all through the text.
const std::string kDefinitionsAtTheEnd =
    repeated("Um [link][a] e [outro][b] em texto.\n\n- [a]\n- *b*\n\n", 10) + "[a]: /um\n[b]: /dois\n";
// Definitions spread through the text, some twice (the first wins), some in
// containers, one label in two cases, references before and after them.
const std::string kDefinitionsEverywhere = repeated(
    "Texto com [x], [Y][] e [um link][z].\n\n[x]: /primeiro\n\n- item [x]\n\n  [y]: /em-lista\n\n"
    "> [z]: /citado \"título\"\n\nMais [X] e [y].\n\n[x]: /segundo\n\n",
    5);
// Containers and lazy lines across blank lines, fences and HTML blocks that
// an edit may open or close.
const std::string kContainers = repeated(
    "- um\n\n  continuação\n\n- dois\n  preguiçosa\n\n> citação\n>\n> ainda\npreguiçosa\n\n"
    "1. a\n\n   ```\n   código\n\n   mais\n   ```\n\nFim.\n\n<pre>\nx\n\ny\n</pre>\n\n<!--\nc\n\n-->\n\n"
    "<div>\nd\n</div>\n\n~~~\naberto\n\n",
    4);
// Used with the features on and off: the same first lines are metadata in one entry and ordinary
// Markdown in the other.
const std::string kFrontMatter = "---\ntítulo: Notas\ntags: [a, b]\n---\n\n" + kSample;
// Footnotes come in every copy, so few edits can stay local; its entry below therefore asks for no
// minimum share.
const std::string kFootnotes = repeated("Texto com nota[^1] e outra[^b].\n\n[^1]: A nota.\n\n[^b]: Outra.\n\n", 4);
// Footnotes and link definitions in a few places of a longer text.
const std::string kFootnotesAmongText = "Nota[^1] e [link][x].\n\n[^1]: A nota, com [x].\n[x]: /u\n\n" +
                                        kNoDefinitions + "Outra[^2].\n\n[^2]: Mais uma.\n\n" + kNoDefinitions +
                                        "Fim com [x].\n";

// More definitions than a parse of each chunk among them all could afford:
// one document's text again and again (as documents joined together are),
// its definitions at its end, with references to them, to a label defined
// apart in each copy and once more at the end, references ending in white
// space, task boxes and brackets in code.
std::string many_definitions() {
  std::string copy;
  for (int k = 0; k < 40; ++k) {
    const std::string n = std::to_string(k);
    // [B0][] finds the definition [b0], because labels match without regard to case; [d ] sits in
    // code and is no reference.
    copy += "Parágrafo " + n + " com [a" + n + "], [B" + n + "][] e [c ] em `[d ]` e [link](/u) [e].\n\n";
    // True for k = 0, 8, 16, 24 and 32, so five times in each copy.
    if (k % 8 == 0) copy += "- [ ] tarefa [a" + n + "]\n\n> citação [c]\n\n";
  }
  for (int k = 0; k < 40; ++k) {
    const std::string n = std::to_string(k);
    copy += "[a" + n + "]: /um" + n + "\n[b" + n + "]: /dois \"t\"\n";
  }
  copy += "\n[c]: /citado\n\n";
  std::string text;
  // The label e is defined again in each copy, by turns as /e0 and /e1, and the first definition
  // wins. With 80 numbered definitions, c and e, a copy has 82, so 40 copies make 3280 before the
  // last one is added.
  for (int i = 0; i < 40; ++i) text += copy + "[e]: /e" + std::to_string(i % 2) + "\n\n";
  // z has no definition in this text, so [z] stays plain text unless an edit supplies one.
  return text + "[e]: /fim\n\nFim [e] e [z].\n";
}
const std::string kManyDefinitions = many_definitions();

// In order after the text: chunk size, seed, scripts, steps, local share in percent. Scripts with
// few steps try many edits near the starting text, while 20 scripts of 200 steps let the changes
// pile up. The text from many_definitions gets only 6 x 15 = 90 edits, as each step also parses
// the whole text and a long one makes that slow.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ChunkedEdits,
    testing::Values(Script{"SampleEveryRestartPoint", kSample, 1, 1, 400, 20, 50},
                    Script{"SampleSmallChunks", kSample, 64, 2, 200, 20, 33},
                    Script{"SampleLongScripts", kSample, 1, 3, 20, 200, 20},
                    Script{"NoDefinitions", kNoDefinitions, 1, 4, 300, 20, 50},
                    Script{"NoDefinitionsDefaultChunks", kNoDefinitions, ChunkedBlocks::kChunkBytes, 5, 100, 20, 50},
                    Script{"DefinitionsAtTheEnd", kDefinitionsAtTheEnd, 1, 6, 200, 20, 50},
                    Script{"DefinitionsEverywhere", kDefinitionsEverywhere, 1, 7, 200, 20, 80},
                    Script{"DefinitionsEverywhereLongScripts", kDefinitionsEverywhere, 32, 8, 20, 200, 80},
                    Script{"ContainersFencesAndHtml", kContainers, 1, 9, 200, 20, 80},
                    Script{"ContainersDefaultChunks", kContainers, ChunkedBlocks::kChunkBytes, 10, 100, 20, 80},
                    Script{"FrontMatter", kFrontMatter, 1, 11, 200, 20, 50, MarkdownFeatures::all()},
                    Script{"FrontMatterOff", kFrontMatter, 1, 12, 100, 20, 50},
                    Script{"Footnotes", kFootnotes, 1, 13, 50, 20, -1, MarkdownFeatures::all()},
                    Script{"FootnotesAmongText", kFootnotesAmongText, 1, 14, 200, 20, 40, MarkdownFeatures::all()},
                    Script{"FootnotesAmongTextDefaultChunks", kFootnotesAmongText, 256, 15, 100, 20, 30,
                           MarkdownFeatures::all()},
                    Script{"ManyDefinitionsAlike", kManyDefinitions, ChunkedBlocks::kChunkBytes, 16, 6, 15, 50}),
    [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

// Single edits at the places where a local parse could go wrong; each must
// give the blocks of a whole parse, and say truthfully whether it stayed local.
struct EditCase {
  const char* name;
  std::string before;
  // A byte offset, not a character count: in the case with [Çá], c is at 7, since both accented
  // letters take two bytes.
  std::size_t pos;
  // Has to end within the text. std::string::replace cuts a longer count short, but the SourceEdit
  // passed on would still carry the full number.
  std::size_t removed;
  std::string inserted;
  // What edit must return: true when it updates the blocks itself, false when the caller has to
  // build anew.
  bool local;
  MarkdownFeatures features = {};
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.name; }

class ChunkedEdit : public testing::TestWithParam<EditCase> {};

TEST_P(ChunkedEdit, GivesTheWholeParse) {
  const EditCase& c = GetParam();
  ChunkedBlocks chunked = ChunkedBlocks::build(c.before, 1, nullptr, c.features);
  ASSERT_TRUE(chunked.blocks() == build_blocks(c.before, nullptr, c.features));
  std::string after = c.before;
  after.replace(c.pos, c.removed, c.inserted);
  bool local = chunked.edit(after, SourceEdit{c.pos, c.removed, c.inserted.size()});
  // EXPECT lets the comparison below run too, so a wrong answer about locality does not hide wrong
  // blocks.
  EXPECT_EQ(local, c.local);
  if (!local) chunked = ChunkedBlocks::build(after, 1, nullptr, c.features);
  SpannedBlocks spanned = build_spanned_blocks(after, nullptr, c.features);
  const std::vector<Block>& whole = spanned.blocks;
  EXPECT_TRUE(chunked.blocks() == whole) << first_difference(chunked.blocks(), whole);
  EXPECT_EQ(chunked.spans(), spanned.spans);
}

// An edit can stay local though its effect reaches far. A fence typed at 3, before b in the
// three-paragraph text, is never closed, so b and c become code. Changing the / of [x]: /u at 15
// to v makes the link in the first paragraph point to vu. The rows with false concern texts with
// front matter or footnotes: typing [^1] is not local with the features on, and the same edit is
// local with them off.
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
        EditCase{"DefinitionTyped", "[x] a\n\nb\n\nc\n", 8, 0, "[x]: /u", true},
        EditCase{"DefinitionUnmade", "[x] a\n\nb\n\n[x]: /u\n", 9, 0, "q", true},
        EditCase{"DefinitionHiddenInAFence", "[x]\n\n```\n[x]: /u\n```\n", 5, 3, "", true},
        EditCase{"DefinitionChangedReachesAnEarlierReference", "[x] a\n\nb\n\n[x]: /u\n", 15, 1, "v", true},
        EditCase{"DefinitionChangedReachesALaterReference", "[x]: /u\n\nb\n\n[x] a\n", 6, 1, "v", true},
        EditCase{"DefinitionLabelInAnotherCase", "[Foo  Bar] a\n\nb\n\nc\n", 13, 0, "[foo\nbar]: /u", true},
        EditCase{"EarlierDuplicateDefinitionTyped", "[x] a\n\nb\n\n[x]: /u\n", 7, 1, "[x]: /v", true},
        EditCase{"LaterDuplicateDefinitionTyped", "[x] a\n\n[x]: /u\n\nb\n", 17, 1, "[x]: /v", true},
        EditCase{"DefinitionLeftByItsList", "[x]\n\n- a\n\n    [x]: /u\n", 5, 2, "", true},
        EditCase{"FenceOpenedAboveADefinition", "[x]\n\nb\n\n[x]: /u\n", 5, 0, "```\n", true},
        EditCase{"DefinitionCountDecidesAnOddReference", "[y  ]\n\n[x]: /w\n\n[y]: /u\n", 17, 0, "\n\n[z]: /v", true},
        EditCase{"DuplicateUnmadeInTheSameChunk", "[y  ]\n\n[x]: /w\n\n[z]: /v\n[z]: /v\n\n[y]: /u\n", 26, 0, " x", true},
        EditCase{"DefinitionTitleChanged", "[x] a\n\nb\n\n[x]: /u \"t\"\n", 18, 1, "s", true},
        EditCase{"DefinitionWithAnEscapedBracket", "[a\\[b] x\n\nc\n", 11, 0, "[a\\[b]: /u", true},
        EditCase{"LazyLineJoinsAQuote", "> a\n\nb\n\nc\n", 3, 1, "", true},
        EditCase{"QuoteAcrossABlankLine", "> a\n>\n> b\n\nc\n", 6, 0, "x", true},
        EditCase{"IndentJoinsAListItem", "- a\n\nb\n\nc\n", 5, 0, "  ", true},
        EditCase{"CommentSwallowsTheRest", "a\n\nb\n\nc\n", 3, 0, "<!--\n", true},
        EditCase{"PreBlockAcrossBlankLines", "<pre>\nx\n\ny\n</pre>\n\nz\n", 9, 0, "w", true},
        EditCase{"FenceClosedByAnEdit", "```\na\n\nb\n\nc\n", 9, 0, "```\n", true},
        EditCase{"TypingAtAChunkStart", "a\n\nb\n\nc\n", 3, 0, "x", true},
        EditCase{"TypingAtTheTextEnd", "a\n\nb\n\nc\n", 7, 0, "x", true},
        EditCase{"DeletingAcrossAChunkEdge", "a\n\nb\n\nc\n", 2, 3, "", true},
        EditCase{"FrontMatterKeptWhileTyping", "---\nt: a\n---\n\nb\n\nc\n", 15, 0, "x", true,
                 MarkdownFeatures::all()},
        EditCase{"FrontMatterEdited", "---\nt: a\n---\n\nb\n\nc\n", 7, 1, "z", false, MarkdownFeatures::all()},
        EditCase{"FrontMatterClosed", "---\nt: a\n\nb\n\nc\n", 10, 0, "---\n", false, MarkdownFeatures::all()},
        EditCase{"FrontMatterOpened", "x\n\nt: a\n---\n\nb\n", 0, 1, "---", false, MarkdownFeatures::all()},
        EditCase{"FrontMatterClosingLineWithoutLineFeed", "---\nt: a\n---", 12, 0, "x", false,
                 MarkdownFeatures::all()},
        EditCase{"FootnoteTyped", "a\n\nb\n\nc\n", 3, 0, "[^1]", false, MarkdownFeatures::all()},
        EditCase{"TypingAwayFromFootnotes", "a[^1]\n\n[^1]: n\n\nb\n\nc\n", 17, 0, "x", true,
                 MarkdownFeatures::all()},
        EditCase{"TypingInAFootnote", "a[^1]\n\n[^1]: n\n\nb\n\nc\n", 13, 0, "x", false, MarkdownFeatures::all()},
        EditCase{"TypingAfterTheFootnotesAtTheEnd", "a[^1]\n\n[^1]: n\n\nb\n", 18, 0, "x", false,
                 MarkdownFeatures::all()},
        // Every reference is parsed again, and those beside footnotes only whole.
        EditCase{"DefinitionTypedInATextWithFootnotes", "a[^1] [x]\n\n[^1]: n\n\nb\n\nc\n", 20, 0, "[x]: /u\n",
                 false, MarkdownFeatures::all()},
        EditCase{"DefinitionTypedWithFootnotesOff", "a[^1] [x]\n\n[^1]: n\n\nb\n\nc\n", 20, 0, "[x]: /u\n", true},
        EditCase{"FootnoteTypedWithFootnotesOff", "a\n\nb\n\nc\n", 3, 0, "[^1]", true},
        // The stretch is parsed with the definitions of what it refers to.
        EditCase{"TypingBesideADefinitionDefinedAlikeTwice", "[x] a\n\n[x]: /u\n\nb\n\n[x]: /u\n", 4, 0, "y", true},
        EditCase{"TypingBesideADefinitionDefinedTwiceApart", "[x] a\n\n[x]: /u\n\nb\n\n[x]: /v\n", 4, 0, "y", true},
        EditCase{"ReferenceEndingInSpaceToADefinedLabel", "[x ] a\n\nb\n\n[x]: /u\n", 5, 0, "y", true},
        EditCase{"ReferenceEndingInSpaceTyped", "[x] a\n\nb\n\n[x]: /u\n\n[y]: /v\n", 2, 0, " ", true},
        EditCase{"DefinitionEndingInSpace", "[x] a\n\nb\n\n[x ]: /u\n", 4, 0, "y", true},
        EditCase{"TaskBoxBesideAReference", "- [ ] a [x]\n\nb\n\n[x]: /u\n", 8, 0, "y", true},
        EditCase{"EscapedBracketInAReference", "[a\\]b] c\n\nd\n\n[a\\]b]: /u\n", 9, 0, "y", true},
        EditCase{"LigatureInAReferenceToAnAsciiLabel", "[\xEF\xAC\x81le] c\n\nd\n\n[file]: /u\n", 9, 0, "y", true},
        EditCase{"UnicodeSpaceInAReference", "[a\xC2\xA0" "b] c\n\nd\n\n[a b]: /u\n", 8, 0, "y", true},
        EditCase{"NonAsciiReferenceAndDefinition", "[Çá] c\n\nd\n\n[çÁ]: /u\n", 7, 0, "y", true},
        EditCase{"ReferenceTypedToALaterDefinition", "a\n\nb\n\n[x]: /u\n", 1, 0, " [x]", true}),
    [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::test
