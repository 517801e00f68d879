// The blocks kept by chunks must always be those of a parse of the whole
// text: after building, and after every edit of long random edit scripts.
#include "preview/blocks/chunked_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <cstdio>
#include <cstdlib>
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
  std::size_t chunk_bytes;
  std::uint32_t seed;
  int steps;
};

void PrintTo(const Script& s, std::ostream* os) { *os << s.name; }

std::string repeated(std::string_view text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out.append(text);
  return out;
}

// Where two block lists part, printed readably (the lists can be long).
std::string first_difference(const std::vector<Block>& got, const std::vector<Block>& want) {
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

TEST_P(ChunkedEdits, MatchWholeParseAfterEveryEdit) {
  const Script& script = GetParam();
  std::mt19937 rng(script.seed);
  auto choose = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  std::string text = script.markdown;
  ChunkedBlocks chunked = ChunkedBlocks::build(text, script.chunk_bytes);
  ASSERT_EQ(chunked.blocks(), build_blocks(text));
  int incremental = 0;
  for (int step = 0; step < script.steps; ++step) {
    std::string before = text;
    if (std::getenv("CHUNKED_DUMP") && step == std::atoi(std::getenv("CHUNKED_DUMP"))) {
      FILE* f = std::fopen("/tmp/chunked_before.md", "wb");
      std::fwrite(text.data(), 1, text.size(), f);
      std::fclose(f);
    }
    SourceEdit edit = random_edit(text, choose);
    if (chunked.edit(text, edit)) {
      ++incremental;
    } else {
      chunked = ChunkedBlocks::build(text, script.chunk_bytes);
    }
    std::vector<Block> whole = build_blocks(text);
    ASSERT_TRUE(chunked.blocks() == whole)
        << first_difference(chunked.blocks(), whole) << "\nstep " << step << ", edit at " << edit.pos << " -" << edit.removed << " +" << edit.inserted
        << "\nbefore:\n" << before << "\nafter:\n" << text;
  }
  // Most edits stay local; a text that always fell back would test nothing.
  EXPECT_GT(incremental, script.steps / 2);
}

const std::string kSample(kSampleMarkdown);
const std::string kNoDefinitions = repeated(
    "## Parte\n\nTexto *com ênfase\nem duas linhas* e `código`.\n\n- a\n- b\n\n> c\n\n"
    "```\nbloco\n```\n\n| x | y |\n|---|---|\n| 1 | 2 |\n\n<div>\nh\n</div>\n\n",
    8);
const std::string kDefinitionsAtTheEnd =
    repeated("Um [link][a] e [outro][b] em texto.\n\n- [a]\n- *b*\n\n", 10) + "[a]: /um\n[b]: /dois\n";

INSTANTIATE_TEST_SUITE_P(
    Scripts, ChunkedEdits,
    testing::Values(Script{"SampleEveryRestartPoint", kSample, 1, 1, 1200},
                    Script{"SampleSmallChunks", kSample, 64, 2, 600},
                    Script{"NoDefinitions", kNoDefinitions, 1, 3, 1200},
                    Script{"NoDefinitionsDefaultChunks", kNoDefinitions, ChunkedBlocks::kChunkBytes, 4, 300},
                    Script{"DefinitionsAtTheEnd", kDefinitionsAtTheEnd, 1, 5, 800}),
    [](const testing::TestParamInfo<Script>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tl::test
