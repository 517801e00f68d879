// Front matter: the strings a document may open with, and the table rows (or
// the raw block, or nothing) they give.
#include "preview/blocks/front_matter.h"

#include <gtest/gtest.h>

#include <string>

#include "block_values.h"
#include "preview/blocks/build_blocks.h"

namespace tl {
namespace {

using test::heading;
using test::listing;
using test::para;
using test::plain;
using test::rule;

// A compound value is a list or a mapping, given as one line in flow style whichever way the
// document wrote it.
MetadataRow row(std::string key, std::string value, bool compound = false) {
  return MetadataRow{std::move(key), std::move(value), compound};
}

struct RowsCase {
  const char* name;
  std::string text;
  std::vector<MetadataRow> rows;
};

class FrontMatterRows : public testing::TestWithParam<RowsCase> {};

// The assertions stop the test before an empty optional or a null pointer is read: get_if gives
// null when the front matter came back as a raw listing instead of a table.
TEST_P(FrontMatterRows, AreReadAsTableRows) {
  const std::optional<FrontMatter> found = read_front_matter(GetParam().text);
  ASSERT_TRUE(found);
  const auto* table = std::get_if<FrontMatterBlock>(&found->shown);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->rows, GetParam().rows);
}

// Values are what YAML reads, not the source text: quotes and the anchor "&x" are gone, and a
// doubled single quote becomes one. The ">" style joins its lines with a space and keeps one final
// newline, whereas a plain value over two lines ends without one. A block list such as "- a", "-
// b" is rewritten as "[a, b]".
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontMatterRows,
    testing::Values(
        RowsCase{"Plain", "---\ntitle: Notas\nauthor: Ana\n---\nTexto\n", {row("title", "Notas"), row("author", "Ana")}},
        RowsCase{"Quoted", "---\ntitle: \"Dia: 1\"\nsub: 'a ''b'''\n---\n", {row("title", "Dia: 1"), row("sub", "a 'b'")}},
        RowsCase{"FlowList", "---\ntags: [viagem, serra]\n---\n", {row("tags", "[viagem, serra]", true)}},
        RowsCase{"BlockList", "---\ntags:\n  - a\n  - b\n---\n", {row("tags", "[a, b]", true)}},
        RowsCase{"Mapping", "---\nautor:\n  nome: Ana\n  ano: 2024\n---\n", {row("autor", "{nome: Ana, ano: 2024}", true)}},
        RowsCase{"FoldedLines", "---\nresumo: >\n  uma linha\n  e outra\n---\n", {row("resumo", "uma linha e outra\n")}},
        RowsCase{"MultiLinePlain", "---\nresumo: uma\n  e outra\n---\n", {row("resumo", "uma e outra")}},
        RowsCase{"ClosedWithDots", "---\ntitle: x\n...\nTexto\n", {row("title", "x")}},
        RowsCase{"CarriageReturns", "---\r\ntitle: x\r\n---\r\n", {row("title", "x")}},
        RowsCase{"EmptyValue", "---\ntitle:\n---\n", {row("title", "")}},
        RowsCase{"Anchors", "---\na: &x 1\n---\n", {row("a", "1")}}),
    [](const auto& info) { return std::string(info.param.name); });

// What libyaml cannot read as a mapping, or is not let read, is shown as
// written, in a listing.
struct RawCase {
  const char* name;
  std::string text;
};

class FrontMatterRaw : public testing::TestWithParam<RawCase> {};

// A failed read still counts as front matter: the result is present, holds a listing that keeps
// the opening "---" line, and ends where the text ends, because each case closes its block on the
// last line.
TEST_P(FrontMatterRaw, IsShownAsWritten) {
  const std::string& text = GetParam().text;
  const std::optional<FrontMatter> found = read_front_matter(text);
  ASSERT_TRUE(found);
  const auto* raw = std::get_if<CodeListing>(&found->shown);
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->language, std::optional<std::string>("yaml"));
  EXPECT_TRUE(raw->code.starts_with("---\n"));
  EXPECT_EQ(found->end, text.size());
}

// Each key from b to i holds nine aliases of the key before it, as in "b: &b [*a,*a,...]". The
// text stays small, but a has 9 strings, b would have 81, and i, written out in full, 9^9 =
// 387420489. A reader that expands aliases without a limit would exhaust time or memory here.
std::string billion_laughs() {
  std::string y = "---\na: &a [\"lol\",\"lol\",\"lol\",\"lol\",\"lol\",\"lol\",\"lol\",\"lol\",\"lol\"]\n";
  for (char c = 'b'; c <= 'i'; ++c) {
    y += std::string(1, c) + ": &" + c + " [";
    for (int k = 0; k < 9; ++k) y += std::string(k ? ",*" : "*") + static_cast<char>(c - 1);
    // The cast is needed because c - 1 is an int, which cannot be appended to a std::string with
    // +.
    y += "]\n";
  }
  return y + "---\n";
}

// For depth 2 the value is "[[]]". The brackets balance, so this is valid YAML and depth alone can
// be the reason to refuse it.
std::string nested_lists(std::size_t depth) {
  return "---\nk: " + std::string(depth, '[') + std::string(depth, ']') + "\n---\n";
}

// Whole lines are added until the text reaches 10485760 bytes, so with the closing line it ends
// above that size.
std::string ten_megabytes() {
  std::string y = "---\n";
  while (y.size() < 10u * 1024 * 1024) y += "chave: um valor qualquer de front matter\n";
  return y + "---\n";
}

// The cases fail for different reasons: the first is a syntax error, as its flow list is never
// closed, while the last is valid YAML whose top level is a list, which has no keys to make rows
// of.
INSTANTIATE_TEST_SUITE_P(Cases, FrontMatterRaw,
                         testing::Values(RawCase{"BrokenYaml", "---\ntitle: [a, b\nx: 1\n---\n"},
                                         RawCase{"BillionLaughs", billion_laughs()},
                                         RawCase{"DeepFlowLists", nested_lists(100000)},
                                         RawCase{"TenMegabytes", ten_megabytes()},
                                         RawCase{"TopLevelList", "---\n- a\n- b\n---\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FrontMatterRaw, NestingUpToTheLimitIsRead) {
  // The lists sit inside the top-level mapping, itself one level, so kMaxDepth - 1 of them make
  // kMaxDepth levels in all.
  const std::optional<FrontMatter> found = read_front_matter(nested_lists(kMaxDepth - 1));
  ASSERT_TRUE(found);
  EXPECT_TRUE(std::holds_alternative<FrontMatterBlock>(found->shown));
}

// Texts that are no front matter: the blocks md4c gives them stand.
TEST(FrontMatterAbsent, OrdinaryDocumentsKeepTheirBlocks) {
  // In turn: a lone scalar instead of a mapping, nothing between the markers, an opening marker
  // that is not on the first line, no closing marker, and an indented opening marker. Unlike a
  // broken mapping, none of these becomes a raw listing.
  for (const char* text : {"---\nUm parágrafo\n---\n", "---\n---\n", "Texto\n---\ntitle: x\n---\n",
                           "---\ntitle: x\n", " ---\ntitle: x\n---\n"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(build_blocks(text, nullptr, MarkdownFeatures::all()), build_blocks(text)) << text;
  }
}

TEST(FrontMatterBlocks, TakeThePlaceOfTheRuleAndTheHeading) {
  const std::string text = "---\ntitle: Notas\n---\n\n# Dia 1\n\nTexto\n";
  const SpannedBlocks built = build_spanned_blocks(text, nullptr, MarkdownFeatures::all());
  const std::vector<Block> expected{FrontMatterBlock{{row("title", "Notas")}}, heading(1, {plain("Dia 1")}),
                                    para("Texto")};
  EXPECT_EQ(built.blocks, expected);
  ASSERT_EQ(built.spans.size(), 3u);
  // The span takes in both markers and the closing line's newline: 4 + 13 + 4 = 21 bytes. The
  // spans after it still count from the start of the whole text, not from the end of the front
  // matter.
  EXPECT_EQ(built.spans[0], (SourceSpan{0, 21}));
  EXPECT_EQ(text.substr(built.spans[1].begin, built.spans[1].end - built.spans[1].begin), "Dia 1");
  EXPECT_EQ(text.substr(built.spans[2].begin, built.spans[2].end - built.spans[2].begin), "Texto");
}

// With the features off, the front matter is what md4c makes of it.
TEST(FrontMatterBlocks, FeaturesOffGiveTheRuleAndTheHeadingExactly) {
  // Without front matter the first "---" is a thematic break, and the second underlines "title:
  // Notas" as a setext heading of level 2.
  const std::string text = "---\ntitle: Notas\n---\n\nTexto\n";
  const std::vector<Block> expected{rule(), heading(2, {plain("title: Notas")}), para("Texto")};
  EXPECT_EQ(build_blocks(text), expected);
  EXPECT_EQ(build_blocks(text, nullptr, MarkdownFeatures{false, true}), expected);
}

// The listing must end at the closing marker, so that the text after it is still parsed as
// Markdown.
TEST(FrontMatterBlocks, RawBlockIsAListingBeforeTheText) {
  const std::vector<Block> blocks = build_blocks(billion_laughs() + "Texto\n", nullptr, MarkdownFeatures::all());
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<CodeListing>(blocks[0]));
  EXPECT_EQ(blocks[1], para("Texto"));
}

}  // namespace
}  // namespace tl
