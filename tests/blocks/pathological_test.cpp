// Inputs that are known to push Markdown parsers into deep nesting or long
// scans. They must simply finish, with blocks that keep their invariants.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "document/utf8.h"
#include "preview/blocks/build_blocks.h"

namespace tl::test {
namespace {

// Reserves the whole size up front, so that a text such as the 200000 copies of a five-byte word,
// 1000000 bytes, is built without moving it again and again. Zero times gives an empty string.
std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Passes on an empty list, because a table cell may have no runs. Callers for which emptiness is
// wrong check it before calling.
void expect_sound_runs(const std::vector<TextRun>& runs) {
  for (const TextRun& run : runs) {
    EXPECT_FALSE(run.content.empty());
    EXPECT_TRUE(utf8::is_valid(run.content));
    // Compares two booleans, so it fails both for a link without a URL and for a URL on a run that
    // is not a link.
    EXPECT_EQ(run.link_url.has_value(), run.kind == RunKind::LinkText);
  }
}

// Headings and text blocks need at least one run, while table cells are checked only run by run.
// The variant's other alternatives pass without a check.
void expect_sound_blocks(const std::vector<Block>& blocks) {
  for (const Block& block : blocks) {
    if (auto* b = std::get_if<HeadingBlock>(&block)) {
      EXPECT_FALSE(b->runs.empty());
      expect_sound_runs(b->runs);
    } else if (auto* t = std::get_if<TextBlock>(&block)) {
      EXPECT_FALSE(t->runs.empty());
      expect_sound_runs(t->runs);
    } else if (auto* tb = std::get_if<TableBlock>(&block)) {
      for (const Cell& c : tb->header) expect_sound_runs(c);
      for (const auto& row : tb->rows)
        for (const Cell& c : row) expect_sound_runs(c);
    }
  }
}

struct Input {
  const char* name;
  std::string markdown;
};

// Prints the name instead of the markdown, which can be megabytes long. gtest finds this function
// by argument-dependent lookup.
void PrintTo(const Input& input, std::ostream* os) { *os << input.name; }

class Pathological : public testing::TestWithParam<Input> {};

// Nothing is compared with an expected result: a parser that overflows the stack or does not end
// shows up as a test that never completes.
TEST_P(Pathological, Finishes) { expect_sound_blocks(build_blocks(GetParam().markdown)); }

// The name field becomes part of the test's name, so gtest needs it to be unique here and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    All, Pathological,
    testing::Values(
        Input{"DeepQuotes", repeat(">", 20000) + " a\n"},
        Input{"DeepQuotesOverLines", repeat("> > > > > > > > > > a\n", 2000)},
        Input{"DeepLists", [] {
                // Item i is indented by 2 * i spaces, the width of the marker "- " per level, so
                // each item nests in the one before. With 2000 items the spaces alone take 3998000
                // bytes.
                std::string s;
                for (int i = 0; i < 2000; ++i) s += std::string(2 * i, ' ') + "- a\n";
                return s;
              }()},
        Input{"DeepInlineLists", repeat("- ", 10000) + "a\n"},
        Input{"DeepOrderedAndQuotes", repeat("1. > ", 5000) + "a\n"},
        Input{"ManyEmphasisOpeners", repeat("*", 100000) + "a"},
        Input{"EmphasisOpenersAndClosers", repeat("*a ", 50000) + repeat("a* ", 50000)},
        Input{"NestedStrong", repeat("**", 50000) + "a" + repeat("**", 50000)},
        Input{"AlternatingMarkers", repeat("*_~", 30000)},
        Input{"ManyLinks", repeat("[a](http://example.com/x) ", 20000)},
        Input{"UnclosedBrackets", repeat("[", 50000) + "a"},
        Input{"NestedImages", repeat("![", 20000) + "a" + repeat("](u)", 20000)},
        Input{"ManyBackticks", repeat("`a``", 30000)},
        Input{"ManyEntities", repeat("&amp;&#x1F600;&bogus;", 30000)},
        Input{"LongLine", repeat("word ", 200000)},
        Input{"WideTable", "|" + repeat(" a |", 2000) + "\n|" + repeat("---|", 2000) + "\n" + repeat("| x ", 2000) + "\n"},
        Input{"ManyRows", "| a | b |\n|---|---|\n" + repeat("| 1 | 2 |\n", 10000)},
        Input{"ManyHtmlTags", repeat("<a href=\"x\">", 30000)},
        Input{"ManyDollarSigns", repeat("$a$$", 30000)}),
    [](const testing::TestParamInfo<Input>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::test
