// Block fingerprints: blocks that differ in any one field differ in their
// fingerprints, so a changed block is never taken for an unchanged one.
#include "preview/layout/block_hash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test {
namespace {

TextRun run(std::string text) { return TextRun{std::move(text)}; }
// Sets the LinkText kind along with the destination, so two links built here can differ in their
// url alone.
TextRun link(std::string text, std::string url) {
  return TextRun{std::move(text), std::move(url), false, false, false, RunKind::LinkText};
}
Block para(std::vector<TextRun> runs) { return TextBlock{std::move(runs)}; }

struct Pair {
  // Only labels a failure; the hashes never see it.
  const char* field;
  Block a, b;
};

TEST(BlockHashes, BlocksThatDifferInOneFieldDiffer) {
  // Each copy has one property changed. Comparing strong with italic, and italic with struck, sets
  // one flag on either side, so a hash that merely counted the flags would fail.
  TextRun strong = run("a"), italic = run("a"), struck = run("a"), code = run("a");
  strong.strong = true;
  italic.italic = true;
  struck.struck = true;
  code.kind = RunKind::CodeSpan;
  // The "split differently" rows hold the same characters in the same order: "ab" then "c" and "a"
  // then "bc" both join to "abc". They differ only if the boundaries between runs, cells, rows or
  // fields enter the hash too. An absent marker must likewise differ from an empty one.
  const Pair pairs[] = {
      {"kind of block", HeadingBlock{{run("a")}, 1}, para({run("a")})},
      {"run content", para({run("a")}), para({run("b")})},
      {"runs split differently", para({run("ab"), run("c")}), para({run("a"), run("bc")})},
      {"strong", para({run("a")}), para({strong})},
      {"italic", para({strong}), para({italic})},
      {"struck", para({italic}), para({struck})},
      {"run kind", para({run("a")}), para({code})},
      {"link destination", para({link("a", "x")}), para({link("a", "y")})},
      {"empty destination", para({link("a", "")}), para({run("a")})},
      {"heading level", HeadingBlock{{run("a")}, 1}, HeadingBlock{{run("a")}, 2}},
      {"marker", TextBlock{{run("a")}, "• "}, TextBlock{{run("a")}, "1. "}},
      {"no marker", TextBlock{{run("a")}, std::nullopt}, TextBlock{{run("a")}, ""}},
      {"indent", TextBlock{{run("a")}, std::nullopt, 0}, TextBlock{{run("a")}, std::nullopt, 1}},
      {"quoted", TextBlock{{run("a")}, std::nullopt, 0, false}, TextBlock{{run("a")}, std::nullopt, 0, true}},
      {"code", CodeListing{"x"}, CodeListing{"y"}},
      {"language", CodeListing{"x", "c"}, CodeListing{"x", "cpp"}},
      {"code and language split differently", CodeListing{"xc", std::nullopt}, CodeListing{"x", "c"}},
      {"header cell", TableBlock{{{run("a")}}, {}}, TableBlock{{{run("b")}}, {}}},
      {"header row or body row", TableBlock{{{run("a")}}, {}}, TableBlock{{}, {{{run("a")}}}}},
      {"cells split differently", TableBlock{{}, {{{run("a")}, {run("b")}}}},
       TableBlock{{}, {{{run("a")}}, {{run("b")}}}}},
  };
  for (const Pair& p : pairs) {
    // Hashes come back in the order of the blocks, so 0 belongs to a and 1 to b.
    std::vector<std::uint64_t> hashes = preview::block_hashes({p.a, p.b});
    EXPECT_NE(hashes[0], hashes[1]) << p.field;
  }
}

TEST(BlockHashes, EqualBlocksAgree) {
  // The equal blocks stand at different places, 0 and 3, 1 and 4, and the first link has nothing
  // before it while its twin follows a rule. A hash that took in the position or the preceding
  // block would fail here.
  const std::vector<Block> blocks = {para({link("a", "x")}), CodeListing{"x", "c"}, RuleBlock{}, para({link("a", "x")}),
                                     CodeListing{"x", "c"}};
  std::vector<std::uint64_t> hashes = preview::block_hashes(blocks);
  EXPECT_EQ(hashes[0], hashes[3]);
  EXPECT_EQ(hashes[1], hashes[4]);
}

}  // namespace
}  // namespace tl::test
