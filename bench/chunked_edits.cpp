// Which typing edits of a document the preview's chunks re-parse locally, and
// what each costs: the chunks of a file are built as the preview's worker
// builds them, and one character is typed (and taken back) at a number of
// places spread through the text, the first at its start (where the key
// latency bench types). Each edit is allowed the bytes the frame allows.
//
//   chunked_edits FILE [PLACES] [--check]
//
// With --check, the blocks after each local edit are compared with a parse
// of the whole text (slow: for texts of a few megabytes).
// Prints "key value" lines on standard output (the share of local edits,
// their median and largest time) and, on standard error, each place with
// its time and, when it needed a whole parse, why.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "preview/blocks/build_blocks.h"
#include "preview/blocks/chunked_blocks.h"
#include "support/typing_place.h"

using bench::Clock;
using bench::ms;
using bench::typing_place;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: chunked_edits FILE [PLACES]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const int places = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
  const bool check = argc > 3 && std::string(argv[3]) == "--check";
  int wrong = 0;
  // What the preview's frame allows an edit: more in a large text, whose
  // whole parse would take the worker long.
  const std::size_t kFrameBytes = text.size() >= 4 * 1024 * 1024 ? tl::ChunkedBlocks::kEditBytes : 64 * 1024;

  auto start = Clock::now();
  tl::ChunkedBlocks chunks =
      tl::ChunkedBlocks::build(text, tl::ChunkedBlocks::kChunkBytes, nullptr, tl::MarkdownFeatures::all());
  const double build_ms = ms(start, Clock::now());
  std::fprintf(stderr, "built in %.0f ms: %zu chunks, %zu blocks%s%s\n", build_ms, chunks.chunk_count(),
               chunks.blocks().size(), *chunks.last_refusal() ? ", whole: " : "", chunks.last_refusal());

  if (check && chunks.blocks() != tl::build_blocks(text, nullptr, tl::MarkdownFeatures::all())) {
    ++wrong;
    std::fprintf(stderr, "  the blocks built differ from a whole parse\n");
  }
  int local = 0;
  std::vector<double> times;
  for (int i = 0; i < places; ++i) {
    const std::size_t pos = typing_place(text, text.size() / static_cast<std::size_t>(places) * i);
    text.insert(pos, 1, 'x');
    auto t0 = Clock::now();
    const bool typed = chunks.edit(text, tl::SourceEdit{pos, 0, 1}, kFrameBytes);
    const double typed_ms = ms(t0, Clock::now());
    std::fprintf(stderr, "at %10zu: %s %.2f ms%s%s\n", pos, typed ? "local" : "whole", typed_ms, typed ? "" : ", ",
                 typed ? "" : chunks.last_refusal());
    if (typed) {
      ++local;
      times.push_back(typed_ms);
      if (check && chunks.blocks() != tl::build_blocks(text, nullptr, tl::MarkdownFeatures::all())) {
        ++wrong;
        std::fprintf(stderr, "  the blocks differ from a whole parse\n");
      }
    }
    text.erase(pos, 1);
    if (!typed || !chunks.edit(text, tl::SourceEdit{pos, 1, 0}, kFrameBytes))
      chunks = tl::ChunkedBlocks::build(text, tl::ChunkedBlocks::kChunkBytes, nullptr, tl::MarkdownFeatures::all());
  }
  std::sort(times.begin(), times.end());
  std::printf("chunked_build_ms %.1f\n", build_ms);
  std::printf("chunked_local_percent %.0f\n", 100.0 * local / places);
  std::printf("chunked_edit_median_ms %.3f\n", times.empty() ? 0.0 : times[times.size() / 2]);
  std::printf("chunked_edit_max_ms %.3f\n", times.empty() ? 0.0 : times.back());
  if (check) std::printf("chunked_edits_unlike_whole %d\n", wrong);
  return wrong == 0 ? 0 : 1;
}
