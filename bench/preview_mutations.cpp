// The preview's fuzz target (fuzz/fuzz_preview.cpp) driven by random
// mutations instead of libFuzzer, for a compiler that libFuzzer does not come
// with: each round takes a seed document (or an earlier mutant), changes a
// few bytes, inserts pieces of Markdown and TeX or splices another seed in,
// and runs the target on it. Build it in a sanitized tree (make debug) to
// catch memory faults; the target aborts on a broken invariant, and the
// input that did it is written out first.
//
//   preview_mutations SEED_DIR SECONDS [OUT_DIR]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "../fuzz/fuzz_preview.cpp"
// The headless context is part of the test support library, which benches do
// not link; its one source file is compiled in here.
#include "support/imgui_context.cpp"

namespace {

const char* const kPieces[] = {"$", "$$", "\\frac{", "}{", "}", "{", "^", "_", "\\left(", "\\right)", "\\middle|",
                               "\\begin{pmatrix}", "\\end{pmatrix}", "&", "\\\\", "\\sqrt[", "]", "\\sum_{i=1}^{n}",
                               "\\text{", "\\hat{", "\\overline{", "\n\n", "\n", "- ", "> ", "| a | b |\n|---|---|\n",
                               "# ", "**", "`", "\\int\\limits", "\\mathbb{R}", "\\binom", "'", "\\,", "\\!"};

std::string mutate(std::string s, std::mt19937& rng, const std::vector<std::string>& seeds) {
  const int changes = 1 + static_cast<int>(rng() % 8);
  for (int c = 0; c < changes; ++c) {
    const std::size_t at = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 5) {
      case 0:
        if (!s.empty() && at < s.size()) s[at] = static_cast<char>(rng() % 128);
        break;
      case 1: s.insert(at, kPieces[rng() % (sizeof kPieces / sizeof *kPieces)]); break;
      case 2:
        if (!s.empty() && at < s.size()) s.erase(at, 1 + rng() % 16);
        break;
      case 3: {
        const std::string& other = seeds[rng() % seeds.size()];
        if (!other.empty()) {
          const std::size_t from = rng() % other.size();
          s.insert(at, other.substr(from, 1 + rng() % 200));
        }
        break;
      }
      case 4:
        if (!s.empty()) {
          const std::size_t from = rng() % s.size();
          s.insert(at, s.substr(from, 1 + rng() % 64));
        }
        break;
    }
  }
  if (s.size() > 20000) s.resize(20000);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: preview_mutations PASTA_DE_SEMENTES SEGUNDOS [PASTA_DE_SAIDA]\n");
    return 2;
  }
  std::vector<std::string> seeds;
  for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    seeds.push_back(text.str());
  }
  if (seeds.empty()) seeds.emplace_back("$x$");
  const std::string out_dir = argc > 3 ? argv[3] : ".";
  std::mt19937 rng(12345);
  std::vector<std::string> pool = seeds;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));
  long runs = 0;
  while (std::chrono::steady_clock::now() < end) {
    std::string input = mutate(pool[rng() % pool.size()], rng, seeds);
    {
      std::ofstream last(out_dir + "/last-input.md", std::ios::binary | std::ios::trunc);
      last << input;
    }
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
    ++runs;
    if (rng() % 16 == 0 && pool.size() < 4096) pool.push_back(std::move(input));
    if (runs % 500 == 0) std::fprintf(stderr, "preview_mutations: %ld runs\n", runs);
  }
  std::printf("preview_mutations: %ld runs, no fault\n", runs);
  return 0;
}
