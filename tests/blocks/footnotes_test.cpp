// Footnotes: texts with references and definitions, and the runs and
// footnote blocks they give.
#include "preview/blocks/footnotes.h"

#include <gtest/gtest.h>

#include <string>

#include "block_values.h"
#include "preview/blocks/build_blocks.h"

namespace tl {
namespace {

using test::para;
using test::plain;
using test::Runs;

// The content is the number shown to the reader, not the label: in "a[^z]" the expected content is
// "1" when z is the first label referenced.
TextRun ref(std::string number) { return TextRun{std::move(number), std::nullopt, false, false, false, RunKind::FootnoteRef}; }
TextRun back() { return TextRun{" \u21A9", std::nullopt, false, false, false, RunKind::FootnoteBack}; }
// Appends the back run itself, so the cases list just the note's own text. The prefix comes from
// the number, as in "1. ", and the cases set first on footnote 1 alone.
Block note(unsigned number, Runs runs, bool first = false) {
  runs.push_back(back());
  return FootnoteBlock{TextBlock{std::move(runs), std::to_string(number) + ". ", 0, false}, number, first};
}

std::vector<Block> blocks_of(const std::string& text) { return build_blocks(text, nullptr, MarkdownFeatures::all()); }

struct NoteCase {
  const char* name;
  std::string text;
  std::vector<Block> blocks;
};

class FootnoteCases : public testing::TestWithParam<NoteCase> {};

// Whole vectors are compared, so a block too many, or one out of order, fails a case as surely as
// a wrong run does.
TEST_P(FootnoteCases, GiveRunsAndDefinitions) { EXPECT_EQ(blocks_of(GetParam().text), GetParam().blocks); }

// Numbers follow the first reference, not the definitions: in "a[^z] b[^a] c[^z]" z takes 1, a
// takes 2 and the second z is 1 again, and the notes come in that order although A is defined
// first. A reference without a definition takes no number, so after "a[^x]" the label 1 is still
// numbered 1, and its text stays in one run with what surrounds it.
INSTANTIATE_TEST_SUITE_P(
    Cases, FootnoteCases,
    testing::Values(
        NoteCase{"OneNote", "Texto[^1] aqui.\n\n[^1]: Uma nota longa.\n",
                 {para(Runs{plain("Texto"), ref("1"), plain(" aqui.")}), note(1, {plain("Uma nota longa.")}, true)}},
        // md4c alone would take a one-word definition for a link's.
        NoteCase{"OneWordNote", "Texto[^1].\n\n[^1]: Ibidem.\n",
                 {para(Runs{plain("Texto"), ref("1"), plain(".")}), note(1, {plain("Ibidem.")}, true)}},
        NoteCase{"NumberedByFirstReference", "a[^z] b[^a] c[^z]\n\n[^a]: A.\n[^z]: Z.\n",
                 {para(Runs{plain("a"), ref("1"), plain(" b"), ref("2"), plain(" c"), ref("1")}),
                  note(1, {plain("Z.")}, true), note(2, {plain("A.")})}},
        NoteCase{"UndefinedStaysText", "a[^x] b[^1]\n\n[^1]: Um.\n",
                 {para(Runs{plain("a[^x] b"), ref("1")}), note(1, {plain("Um.")}, true)}},
        NoteCase{"NoDefinitionAtAll", "a[^x] b\n", {para("a[^x] b")}},
        NoteCase{"UnreferencedNotShown", "Texto.\n\n[^1]: Sozinha.\n", {para("Texto.")}},
        NoteCase{"EntityInLabel", "a[^a&amp;b]\n\n[^a&b]: E.\n",
                 {para(Runs{plain("a"), ref("1")}), note(1, {plain("E.")}, true)}},
        NoteCase{"BracketsInLabelAreNoLabel", "a[^a[b]] c[^]\n\n[^a[b]]: X.\n",
                 {para("a[^a[b]] c[^]"), para("[^a[b]]: X.")}},
        NoteCase{"StyledNoteText", "a[^1]\n\n[^1]: Com **negrito**.\n",
                 {para(Runs{plain("a"), ref("1")}),
                  note(1, {plain("Com "), test::strong(plain("negrito")), plain(".")}, true)}},
        NoteCase{"FirstDefinitionWins", "a[^1]\n\n[^1]: Primeira.\n\n[^1]: Segunda.\n",
                 {para(Runs{plain("a"), ref("1")}), note(1, {plain("Primeira.")}, true)}},
        NoteCase{"ColonKeptInCode", "a[^1]\n\n```\n[^1]: código\n```\n\n[^1]: N.\n",
                 {para(Runs{plain("a"), ref("1")}), test::listing("[^1]: código"), note(1, {plain("N.")}, true)}},
        NoteCase{"ColonKeptInParagraph", "texto\n[^1]: mais\n", {para("texto [^1]: mais")}},
        NoteCase{"InsideEmphasis", "*a[^1]*\n\n[^1]: N.\n",
                 {para(Runs{test::italic(plain("a")), test::italic(ref("1"))}), note(1, {plain("N.")}, true)}}),
    [](const auto& info) { return std::string(info.param.name); });

// The note is defined between the two paragraphs but is shown after both, so its block comes last.
// It gets an empty span at the text's end, here {30, 30}, which keeps the spans in ascending
// order. "Texto[^1]." is 10 bytes long, hence {0, 10}.
TEST(FootnoteSpans, NotesSitAtTheTextsEndAndTheRestKeepTheirs) {
  const std::string text = "Texto[^1].\n\n[^1]: Nota.\n\nFim.\n";
  const SpannedBlocks built = build_spanned_blocks(text, nullptr, MarkdownFeatures::all());
  ASSERT_EQ(built.blocks.size(), 3u);
  ASSERT_EQ(built.spans.size(), 3u);
  EXPECT_EQ(built.spans[0], (SourceSpan{0, 10}));
  EXPECT_EQ(text.substr(built.spans[1].begin, 4), "Fim.");
  EXPECT_EQ(built.spans[2], (SourceSpan{text.size(), text.size()}));
}

// All 100000 references share the number 1 and the single note. The size is asserted first because
// both blocks are then read by index.
TEST(FootnoteHostile, ManyReferencesToOneLabel) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "x[^n] ";
  text += "\n\n[^n]: A nota.\n";
  const std::vector<Block> blocks = blocks_of(text);
  ASSERT_EQ(blocks.size(), 2u);
  const auto& runs = std::get<TextBlock>(blocks[0]).runs;
  std::size_t refs = 0;
  for (const TextRun& r : runs)
    if (r.kind == RunKind::FootnoteRef) {
      ++refs;
      EXPECT_EQ(r.content, "1");
    }
  EXPECT_EQ(refs, 100000u);
  EXPECT_EQ(blocks[1], note(1, {plain("A nota.")}, true));
}

// One byte over the limit, in the reference and the definition alike, so the two would match if
// length did not count.
TEST(FootnoteHostile, OverlongLabelsAreText) {
  const std::string label(kMaxFootnoteLabel + 1, 'a');
  const std::string text = "x[^" + label + "]\n\n[^" + label + "]: N.\n";
  for (const Block& b : blocks_of(text)) EXPECT_FALSE(std::holds_alternative<FootnoteBlock>(b));
}

// With the features off, "[^1]" is what md4c makes of it.
TEST(FootnoteFeaturesOff, GiveTheOldBlocksExactly) {
  // With footnotes off, "[^1]: Ibidem." is a valid link definition with the destination "Ibidem.",
  // so "[^1]" turns into a link showing "^1". "[^2]: Uma nota." is none, since only a quoted or
  // parenthesised title may follow the destination, and so both its line and its reference stay
  // text.
  const std::string text = "Texto[^1] e[^2].\n\n[^1]: Ibidem.\n[^2]: Uma nota.\n";
  const std::vector<Block> old{para(Runs{plain("Texto"), test::link("^1", "Ibidem."), plain(" e[^2].")}),
                               para("[^2]: Uma nota.")};
  EXPECT_EQ(build_blocks(text), old);
  // Front matter is on and footnotes are off here: one feature must not bring in the other.
  EXPECT_EQ(build_blocks(text, nullptr, MarkdownFeatures{true, false}), old);
}

}  // namespace
}  // namespace tl
