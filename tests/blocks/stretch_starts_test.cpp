// Cutting a text into stretches that parse alone: the blocks of the
// stretches, one after the other, are the blocks of the whole text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "preview/blocks/build_blocks.h"
#include "preview/blocks/chunked_blocks.h"

namespace tl {
namespace {

std::vector<Block> blocks_by_stretches(std::string_view text, std::size_t bytes, MarkdownFeatures features) {
  std::vector<std::size_t> starts = stretch_starts(text, bytes, features);
  starts.push_back(text.size());
  std::vector<Block> all;
  for (std::size_t s = 0; s + 1 < starts.size(); ++s) {
    std::vector<Block> part = build_blocks(text.substr(starts[s], starts[s + 1] - starts[s]), nullptr, features);
    all.insert(all.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
  }
  return all;
}

// Pieces that leave something open across blank lines: a fence, an HTML
// block, a list with loose items, a quote, an indented listing.
std::string mixed_text(int pieces) {
  std::string text;
  for (int i = 0; i < pieces; ++i) {
    switch (i % 6) {
      case 0: text += "# Título " + std::to_string(i) + "\n\nUm parágrafo com *ênfase*.\n\n"; break;
      case 1: text += "```\ncódigo\n\n\nainda código\n```\n\n"; break;
      case 2: text += "<div>\n\nhtml\n\n</div>\n\n"; break;
      case 3: text += "- item\n\n  continua\n\n- outro\n\n"; break;
      case 4: text += "> citação\n>\n> mais\n\n"; break;
      default: text += "    indentado\n\n    ainda\n\nfim\n\n"; break;
    }
  }
  return text;
}

TEST(StretchStarts, TheStretchesGiveTheBlocksOfTheWholeText) {
  const std::string text = mixed_text(600);
  for (std::size_t bytes : {std::size_t{1}, std::size_t{64}, std::size_t{1000}, text.size() * 2}) {
    const std::vector<std::size_t> starts = stretch_starts(text, bytes, {});
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0], 0u);
    if (bytes < text.size()) EXPECT_GT(starts.size(), 1u) << bytes;
    EXPECT_EQ(blocks_by_stretches(text, bytes, {}), build_blocks(text, nullptr, {})) << bytes;
  }
}

TEST(StretchStarts, TextsThatReachAcrossAreNotCut) {
  const std::string body = mixed_text(60);
  const std::vector<std::pair<std::string, MarkdownFeatures>> cases = {
      {body + "[ref]: https://example.org\n", {}},
      {"Nota[^1].\n\n" + body + "[^1]: texto\n", MarkdownFeatures::all()},
      {"---\ntitulo: x\n---\n\n" + body, MarkdownFeatures::all()},
  };
  for (const auto& [text, features] : cases)
    EXPECT_EQ(stretch_starts(text, 16, features), std::vector<std::size_t>{0}) << text.substr(0, 30);
}

}  // namespace
}  // namespace tl
