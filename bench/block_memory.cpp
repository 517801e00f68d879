// What the preview's blocks of a document cost in memory: the text is built
// into blocks as the preview's worker builds them (chunked, every feature
// read), and the heap they hold afterwards is counted.
//
//   block_memory LABEL=FILE...   e.g. block_memory 10MB=doc-10MB.md
//
// Every allocation of the program goes through the counting operator new
// below, which counts what malloc handed out, slack included: `held` is
// what is still allocated once the blocks are built and the builder is
// gone, `peak` the most at any moment of the build. Beside them, malloc's
// own count of the bytes in use (mallinfo2, which adds its 8 bytes of
// overhead per allocation). The text itself is not counted. Prints "key
// value" lines on standard output and a readable summary on standard error.
#include <malloc.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "preview/blocks/block.h"
#include "preview/blocks/chunked_blocks.h"

namespace {

// Plain counters: the program has one thread.
std::size_t g_live = 0;
std::size_t g_peak = 0;
std::size_t g_count = 0;

void* counted_alloc(std::size_t size) {
  void* p = std::malloc(size);
  if (p == nullptr) throw std::bad_alloc();
  g_live += malloc_usable_size(p);
  ++g_count;
  if (g_live > g_peak) g_peak = g_live;
  return p;
}

void counted_free(void* p) noexcept {
  if (p == nullptr) return;
  g_live -= malloc_usable_size(p);
  std::free(p);
}

struct RunTally {
  std::size_t runs = 0;
  std::size_t content_bytes = 0;   // the runs' texts
  std::size_t heap_contents = 0;   // texts too long to sit in the run itself
  std::size_t links = 0;
  std::size_t pictures = 0;

  void add(const std::vector<tl::TextRun>& runs_of_block) {
    for (const tl::TextRun& run : runs_of_block) {
      ++runs;
      content_bytes += run.content.size();
      if (run.content.size() >= sizeof(std::string) / 2) ++heap_contents;
      if (run.link_url) ++links;
      if (run.picture()) ++pictures;
    }
  }
};

void tally(const tl::Block& block, RunTally& tally) {
  std::visit(
      [&](const auto& b) {
        using B = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<B, tl::HeadingBlock> || std::is_same_v<B, tl::TextBlock>) {
          tally.add(b.runs);
        } else if constexpr (std::is_same_v<B, tl::FootnoteBlock>) {
          tally.add(b.body.runs);
        } else if constexpr (std::is_same_v<B, tl::TableBlock>) {
          for (const tl::Cell& cell : b.header) tally.add(cell);
          for (const auto& row : b.rows)
            for (const tl::Cell& cell : row) tally.add(cell);
        }
      },
      block);
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Bytes malloc hands out, from its arenas and in pages of their own.
std::size_t malloc_in_use() {
  struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

double mib(std::size_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

}  // namespace

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, std::size_t) noexcept { counted_free(p); }
void operator delete[](void* p, std::size_t) noexcept { counted_free(p); }

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: block_memory LABEL=FILE...\n");
    return 2;
  }
  std::fprintf(stderr, "sizeof: TextRun %zu, Block %zu, TextBlock %zu\n", sizeof(tl::TextRun), sizeof(tl::Block),
               sizeof(tl::TextBlock));
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::size_t eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "block_memory: %s is not LABEL=FILE\n", arg.c_str());
      return 2;
    }
    std::string label = arg.substr(0, eq);
    std::string text = read_file(arg.c_str() + eq + 1);
    if (text.empty()) {
      std::fprintf(stderr, "block_memory: %s is empty or unreadable\n", arg.c_str() + eq + 1);
      return 1;
    }
    malloc_trim(0);
    const std::size_t base_live = g_live;
    const std::size_t base_malloc = malloc_in_use();
    const std::size_t base_count = g_count;
    g_peak = g_live;
    std::vector<tl::Block> blocks;
    std::size_t chunks = 0;
    {
      tl::ChunkedBlocks built = tl::ChunkedBlocks::build(text, tl::ChunkedBlocks::kChunkBytes, nullptr,
                                                         tl::MarkdownFeatures::all());
      blocks = built.take_blocks();
      chunks = built.chunk_count();
    }
    const std::size_t held = g_live - base_live;
    const std::size_t peak = g_peak - base_live;
    const std::size_t malloc_held = malloc_in_use() - base_malloc;
    RunTally runs;
    for (const tl::Block& block : blocks) tally(block, runs);
    const double per_run = runs.runs ? static_cast<double>(held) / static_cast<double>(runs.runs) : 0.0;
    std::printf("%s_text_bytes %zu\n", label.c_str(), text.size());
    std::printf("%s_blocks %zu\n", label.c_str(), blocks.size());
    std::printf("%s_block_capacity %zu\n", label.c_str(), blocks.capacity());
    std::printf("%s_runs %zu\n", label.c_str(), runs.runs);
    std::printf("%s_run_text_bytes %zu\n", label.c_str(), runs.content_bytes);
    std::printf("%s_held_bytes %zu\n", label.c_str(), held);
    std::printf("%s_malloc_held_bytes %zu\n", label.c_str(), malloc_held);
    std::printf("%s_peak_bytes %zu\n", label.c_str(), peak);
    std::printf("%s_allocations %zu\n", label.c_str(), g_count - base_count);
    std::fprintf(stderr,
                 "%s: %.1f MiB of text, %zu chunks, %zu blocks, %zu runs (%zu with long texts, %zu links, %zu "
                 "pictures), %.1f MiB of run text\n"
                 "  held %.1f MiB (malloc %.1f MiB), %.1f bytes per run all told; peak %.1f MiB during the build\n",
                 label.c_str(), mib(text.size()), chunks, blocks.size(), runs.runs, runs.heap_contents, runs.links,
                 runs.pictures, mib(runs.content_bytes), mib(held), mib(malloc_held), per_run, mib(peak));
  }
  return 0;
}
