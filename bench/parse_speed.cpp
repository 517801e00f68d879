// Parse throughput: the preview's block builder against md4c's bare parser
// (no-op callbacks, the same extension flags) on the same Markdown texts.
//
//   parse_speed LABEL=FILE...   e.g. parse_speed 10KB=doc10k.md 1MB=doc1m.md
//
// Each text is parsed in batches (a batch is long enough for the clock to
// resolve it), alternating between the two parsers so that noise from other
// processes falls on both alike; the median batch gives the figure. Prints
// "key value" lines for the report on standard output, and a readable
// summary on standard error.
#include <md4c.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "preview/blocks/build_blocks.h"
#include "preview/blocks/source_styles.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kFlags = MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_LATEXMATHSPANS;
constexpr double kMinBatchSeconds = 0.02;
constexpr double kSecondsPerText = 3.0;
constexpr int kMinBatches = 5;
constexpr int kMaxBatches = 200;

volatile std::size_t g_sink = 0;

int on_block(MD_BLOCKTYPE, void*, void*) { return 0; }
int on_span(MD_SPANTYPE, void*, void*) { return 0; }
int on_text(MD_TEXTTYPE, const MD_CHAR*, MD_SIZE, void*) { return 0; }

void parse_md4c(const std::string& text) {
  MD_PARSER parser{};
  parser.abi_version = 0;
  parser.flags = kFlags;
  parser.enter_block = on_block;
  parser.leave_block = on_block;
  parser.enter_span = on_span;
  parser.leave_span = on_span;
  parser.text = on_text;
  g_sink = g_sink + static_cast<std::size_t>(md_parse(text.data(), static_cast<MD_SIZE>(text.size()), &parser, nullptr));
}

void parse_blocks(const std::string& text) { g_sink = g_sink + tl::build_blocks(text).size(); }

double seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

// How many parses make one batch of at least kMinBatchSeconds.
int batch_size(void (*parse)(const std::string&), const std::string& text) {
  auto start = Clock::now();
  parse(text);
  double one = std::max(1e-7, seconds(start, Clock::now()));
  return std::max(1, static_cast<int>(kMinBatchSeconds / one) + 1);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

bool read_file(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: parse_speed LABEL=FILE...\n");
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto eq = arg.find('=');
    if (eq == std::string::npos) {
      std::fprintf(stderr, "parse_speed: expected LABEL=FILE, got %s\n", argv[i]);
      return 2;
    }
    std::string label = arg.substr(0, eq), text;
    if (!read_file(arg.substr(eq + 1), text) || text.empty()) {
      std::fprintf(stderr, "parse_speed: cannot read %s\n", arg.c_str() + eq + 1);
      return 1;
    }
    const int md4c_batch = batch_size(parse_md4c, text);
    const int blocks_batch = batch_size(parse_blocks, text);
    std::vector<double> md4c_times, blocks_times;  // seconds per parse
    auto begin = Clock::now();
    while (static_cast<int>(md4c_times.size()) < kMaxBatches &&
           (static_cast<int>(md4c_times.size()) < kMinBatches || seconds(begin, Clock::now()) < kSecondsPerText)) {
      auto t0 = Clock::now();
      for (int k = 0; k < md4c_batch; ++k) parse_md4c(text);
      auto t1 = Clock::now();
      for (int k = 0; k < blocks_batch; ++k) parse_blocks(text);
      auto t2 = Clock::now();
      md4c_times.push_back(seconds(t0, t1) / md4c_batch);
      blocks_times.push_back(seconds(t1, t2) / blocks_batch);
    }
    const double mb = static_cast<double>(text.size()) / 1e6;
    const double md4c_s = median(md4c_times), blocks_s = median(blocks_times);
    std::printf("parse.%s.bytes %zu\n", label.c_str(), text.size());
    std::printf("parse.%s.batches %zu\n", label.c_str(), md4c_times.size());
    std::printf("parse.%s.md4c_ms %.4f\n", label.c_str(), md4c_s * 1e3);
    std::printf("parse.%s.blocks_ms %.4f\n", label.c_str(), blocks_s * 1e3);
    std::printf("parse.%s.md4c_mbps %.2f\n", label.c_str(), mb / md4c_s);
    std::printf("parse.%s.blocks_mbps %.2f\n", label.c_str(), mb / blocks_s);
    std::printf("parse.%s.ratio %.3f\n", label.c_str(), blocks_s / md4c_s);
    // The editor's colours: one parse of the same text (median of three) and
    // the room its runs take, per byte of text.
    std::vector<double> styles_times;
    std::size_t runs = 0;
    for (int k = 0; k < 3; ++k) {
      auto t0 = Clock::now();
      runs = tl::source_styles(text).size();
      styles_times.push_back(seconds(t0, Clock::now()));
    }
    const double run_bytes = static_cast<double>(runs * sizeof(tl::StyleRun));
    std::printf("parse.%s.styles_ms %.4f\n", label.c_str(), median(styles_times) * 1e3);
    std::printf("parse.%s.styles_runs %zu\n", label.c_str(), runs);
    std::printf("parse.%s.styles_bytes_per_byte %.3f\n", label.c_str(), run_bytes / static_cast<double>(text.size()));
    std::fflush(stdout);
    std::fprintf(stderr, "  %-6s colours %8.1f ms, runs %.3f bytes a byte of text\n", label.c_str(),
                 median(styles_times) * 1e3, run_bytes / static_cast<double>(text.size()));
    std::fprintf(stderr, "  %-6s md4c %8.1f MB/s   build_blocks %8.1f MB/s   ratio %.2f x  (%zu batches)\n",
                 label.c_str(), mb / md4c_s, mb / blocks_s, blocks_s / md4c_s, md4c_times.size());
  }
  return 0;
}
