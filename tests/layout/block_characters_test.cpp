// The characters the worker collects for the font atlas: every one a block
// shows, outside ASCII, and nothing it does not show.
#include "preview/layout/block_characters.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test {
namespace {

// Only the text is given; the remaining fields of the run keep their defaults.
TextRun run(std::string text) { return TextRun{std::move(text)}; }

struct Case {
  const char* name;
  std::vector<Block> blocks;
  // Expected in ascending code point order, not in order of appearance: "Ação" shows ç (U+00E7)
  // before ã (U+00E3), yet the row lists ãç.
  std::u32string characters;
};

TEST(BlockCharacters, EveryShownCharacterOnceInOrder) {
  // A listing's language is not shown, so the ç given as one is not expected. The byte 0xFF cannot
  // occur in UTF-8, and the replacement character must be collected for it.
  const Case cases[] = {
      {"ASCII only", {TextBlock{{run("abc")}}, CodeListing{"int x;"}}, U""},
      {"heading", {HeadingBlock{{run("Ação")}, 1}}, U"ãç"},
      {"paragraph runs", {TextBlock{{run("é"), run("ü")}}}, U"éü"},
      {"list marker", {TextBlock{{run("a")}, "\u2022 "}}, U"\u2022"},
      {"code", {CodeListing{"λ → x", "ç"}}, U"λ→"},
      {"table header and rows", {TableBlock{{{run("ñ")}}, {{{run("ø")}, {run("ß")}}}}}, U"ßñø"},
      {"beyond the basic plane", {TextBlock{{run("\U0001F600")}}}, U"\U0001F600"},
      {"repeated across blocks", {TextBlock{{run("é")}}, HeadingBlock{{run("éé")}, 2}}, U"é"},
      {"not a link's destination", {TextBlock{{TextRun{"a", "https://exemplo.pt/ç"}}}}, U""},
      {"an invalid byte", {TextBlock{{run("a\xff")}}}, U"\uFFFD"},
  };
  for (const Case& c : cases) {
    std::vector<char32_t> found = preview::characters_of(c.blocks);
    // Comparing whole strings makes a missing, extra, repeated or misplaced character fail alike.
    EXPECT_EQ(std::u32string(found.begin(), found.end()), c.characters) << c.name;
  }
}

}  // namespace
}  // namespace tl::test
