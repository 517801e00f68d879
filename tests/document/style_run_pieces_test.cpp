// Style runs in shared pieces: whatever a patch keeps, pushes and moves, the
// runs read back are those a plain vector patched the same way holds, and
// the pieces before and after a patch are shared, not copied.
#include "document/style_run_pieces.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace tl {
namespace {

SourceStyle style(int n) {
  SourceStyle s;
  s.colour = static_cast<StyleColour>(n % 4);
  s.bold = n % 5 == 0;
  s.block = n % 7 == 0;
  return s;
}

// Runs every `step` bytes from 0, styles cycling so that neighbours differ.
std::vector<StyleRun> runs_every(std::size_t count, std::uint32_t step) {
  std::vector<StyleRun> runs;
  for (std::size_t i = 0; i < count; ++i) runs.push_back({static_cast<std::uint32_t>(i * step), style(static_cast<int>(i % 3))});
  return runs;
}

// The same patch on a plain vector: what the pieces must give.
struct VectorPatch {
  std::vector<StyleRun> out;
  const std::vector<StyleRun>& old;
  VectorPatch(const std::vector<StyleRun>& o, std::size_t keep_before) : old(o) {
    for (const StyleRun& r : old)
      if (r.begin < keep_before) out.push_back(r);
  }
  void push(std::size_t begin, SourceStyle s) {
    if (!out.empty() && out.back().begin == begin) out.pop_back();
    if (!out.empty() && out.back().style == s) return;
    out.push_back({static_cast<std::uint32_t>(begin), s});
  }
  void keep_after(std::size_t keep_from, std::ptrdiff_t delta) {
    auto it = std::upper_bound(old.begin(), old.end(), keep_from,
                               [](std::size_t a, const StyleRun& r) { return a < r.begin; });
    if (it == old.end()) return;
    push(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(it->begin) + delta), it->style);
    for (++it; it != old.end(); ++it)
      out.push_back({static_cast<std::uint32_t>(static_cast<std::ptrdiff_t>(it->begin) + delta), it->style});
  }
  std::vector<StyleRun> finish() {
    if (out.empty()) out.push_back({0, SourceStyle{}});
    return out;
  }
};

TEST(StyleRunPieces, ReadsBackAsTheRunsItWasMadeOf) {
  for (std::size_t count : {0u, 1u, 4095u, 4096u, 4097u, 20000u}) {
    const std::vector<StyleRun> runs = runs_every(count, 3);
    const StyleRunPieces pieces(runs);
    EXPECT_EQ(pieces.count(), count);
    EXPECT_EQ(pieces.joined(), runs) << count;
    for (std::size_t at : {0u, 1u, 2u, 3u, 12287u, 12288u, 12289u, 59999u}) {
      SourceStyle want{};
      for (const StyleRun& r : runs)
        if (r.begin <= at) want = r.style;
      EXPECT_EQ(pieces.style_at(at), want) << count << " runs, at " << at;
    }
  }
}

TEST(StyleRunPieces, StretchesAreThoseOfTheRunsAsOneVector) {
  const std::vector<StyleRun> runs = runs_every(10000, 10);
  const StyleRunPieces pieces(runs);
  struct Row {
    std::size_t from, to;
    std::ptrdiff_t shift;
  };
  // Within a piece, across a piece's edge, at the text's end, past it, none.
  const Row rows[] = {{0, 5, 0}, {5, 25, 3}, {40955, 40965, -7}, {99990, 100500, 0}, {120000, 130000, 0}, {50, 50, 0}};
  for (const Row& row : rows) {
    std::vector<StyledStretch> got, want;
    pieces.append_stretches(100000, row.from, row.to, row.shift, got);
    append_stretches(runs, 100000, row.from, row.to, row.shift, want);
    EXPECT_EQ(got, want) << "[" << row.from << ", " << row.to << ")";
  }
}

TEST(StyleRunPieces, RandomPatchesGiveWhatAVectorPatchedAlikeHolds) {
  std::mt19937 random(7);
  std::vector<StyleRun> plain = runs_every(30000, 4);
  StyleRunPieces pieces(plain);
  std::size_t size = 30000 * 4;
  for (int round = 0; round < 400; ++round) {
    const std::size_t begin = random() % size;
    const std::size_t old_end = std::min(size, begin + random() % 64);
    const std::size_t inserted = random() % 64;
    const std::ptrdiff_t delta = static_cast<std::ptrdiff_t>(inserted) - static_cast<std::ptrdiff_t>(old_end - begin);
    const bool goes_on = random() % 8 != 0;

    VectorPatch want(plain, begin);
    StyleRunPatch got(pieces, begin);
    for (std::size_t at = begin; at < begin + inserted; at += 1 + random() % 8) {
      const SourceStyle s = style(static_cast<int>(random() % 9));
      want.push(at, s);
      got.push(at, s);
    }
    if (goes_on) {
      const SourceStyle s = plain.empty() ? SourceStyle{} : pieces.style_at(old_end);
      want.push(begin + inserted, s);
      got.push(begin + inserted, s);
      want.keep_after(old_end, delta);
      got.keep_after(old_end, delta);
      size = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(size) + delta);
    } else {
      size = begin + inserted;
    }
    plain = want.finish();
    pieces = got.finish();
    ASSERT_EQ(pieces.joined(), plain) << "round " << round;
    ASSERT_EQ(pieces.count(), plain.size()) << "round " << round;
    if (size == 0) size = 1;
  }
}

TEST(StyleRunPieces, APatchSharesThePiecesAwayFromIt) {
  const StyleRunPieces old(runs_every(40960, 2));  // ten pieces
  StyleRunPatch patch(old, 40000);
  patch.push(40000, style(4));
  patch.keep_after(40010, 5);
  const StyleRunPieces patched = patch.finish();
  // Only the pieces at the edit are made anew: the bytes held by both are
  // counted twice by each, but a copy of the whole would double them.
  EXPECT_EQ(patched.count(), old.count() - 5);
  EXPECT_LE(patched.bytes(), old.bytes() + 3 * StyleRunPieces::kPieceRuns * sizeof(StyleRun));
}

TEST(StyleRunPieces, ACodeBlockWindowReachesBackOverTheBlocksRuns) {
  std::vector<StyleRun> runs;
  SourceStyle code;
  code.block = true;
  SourceStyle code_bold = code;
  code_bold.bold = true;
  runs.push_back({0, SourceStyle{}});
  for (std::uint32_t i = 0; i < 10000; ++i) runs.push_back({10 + i * 10, i % 2 ? code : code_bold});
  runs.push_back({100010, SourceStyle{}});
  const StyleRunPieces pieces(runs);
  // From the run at 50005 back over every block run to the plain one, and
  // the run after.
  EXPECT_EQ(pieces.code_block_window(50005, 1 << 20),
            std::vector<StyleRun>(runs.begin(), runs.begin() + 5002));
  // Within a reach of 100 bytes: the runs back to the first past it, and one more.
  EXPECT_EQ(pieces.code_block_window(50005, 100),
            std::vector<StyleRun>(runs.begin() + 4989, runs.begin() + 5002));
}

}  // namespace
}  // namespace tl
