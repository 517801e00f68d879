// Cost of preview frames on large documents: a generated Markdown document of
// 1 MB and of 10 MB (headings, paragraphs with inline styles and links,
// nested and task lists, quotes, tables, code listings, rules), drawn in a
// real ImGui context without GL.
//
//   preview_frames            both sizes, then the single large blocks
//   preview_frames 10         only the 10 MB document
//   preview_frames blocks [N] only the single large blocks, N frames each
//
// Reported per document: the first frames (the text handed to the block
// worker, then the frame that takes its blocks and measures those in view,
// then after the atlas rebake); the estimated height of the whole document
// against its measured height, and the frames it takes to measure every
// block (a few milliseconds of each); frames
// with the text unchanged, at the top and in the middle of the document
// (median and 99th percentile of render_preview alone and of the whole
// ImGui frame); frames right after a one-character change in the middle and
// the frames that take the new blocks from the block worker; a
// frame after the pane changed width (the view measured again); and, for
// scale, one hash of the text and one build_blocks of it.
//
// The single large blocks are documents of one block whose drawing must cost
// only what shows: a paragraph of 200,000 links, a table of 100,000 rows and a
// long paragraph of plain words, each at the top and scrolled to its middle.
#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "imgui_internal.h"
#include "preview/blocks/build_blocks.h"
#include "preview/layout/render_preview.h"
#include "support/imgui_context.h"
// The headless context is part of the test support library, which benches do
// not link; its one source file is compiled in here.
#include "look/palette.h"
#include "support/imgui_context.cpp"

namespace {

using Clock = std::chrono::steady_clock;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this thread: unlike the wall clock it leaves out the time the
// scheduler gave to other processes, which on a busy machine is most of the
// 99th percentile.
double thread_cpu_ms() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

class Random {
 public:
  std::uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  std::size_t below(std::size_t n) { return next() % n; }

 private:
  std::uint32_t state_ = 2463534242u;
};

const char* const kWords[] = {
    "editor", "texto", "pré-visualização", "marcação", "documento", "linha", "parágrafo", "função", "ação",
    "código", "tabela", "lista", "citação", "ligação", "imagem", "rápido", "leve", "janela", "arquivo", "salvar",
    "abrir", "busca", "título", "seção", "exemplo", "valor", "coração", "lâmpada", "você", "também", "então",
    "porém", "assim", "depois", "antes", "sempre", "nunca", "muito", "pouco", "grande", "pequeno", "caractere"};

std::string words(Random& rng, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < count; ++i) {
    if (i) out += ' ';
    std::size_t style = rng.below(40);
    std::string w = kWords[rng.below(std::size(kWords))];
    if (style == 0)
      out += "**" + w + "**";
    else if (style == 1)
      out += "*" + w + "*";
    else if (style == 2)
      out += "`" + w + "()`";
    else if (style == 3)
      out += "[" + w + "](https://exemplo.org/" + w + ")";
    else if (style == 4)
      out += "~~" + w + "~~";
    else
      out += w;
  }
  return out;
}

std::string generate(std::size_t target_bytes) {
  Random rng;
  std::string doc;
  int section = 0;
  while (doc.size() < target_bytes) {
    doc += "# Capítulo " + std::to_string(++section) + " — " + words(rng, 3) + "\n\n";
    for (int part = 0; part < 4; ++part) {
      doc += "## " + words(rng, 4) + "\n\n";
      for (std::size_t p = 0, n = 2 + rng.below(3); p < n; ++p) doc += words(rng, 40 + rng.below(160)) + "\n\n";
      switch (rng.below(6)) {
        case 0:
          for (int i = 0; i < 5; ++i) {
            doc += "- " + words(rng, 6 + rng.below(20)) + "\n";
            if (i == 2) doc += "  1. " + words(rng, 8) + "\n  2. " + words(rng, 5) + "\n";
          }
          doc += "\n- [ ] " + words(rng, 5) + "\n- [x] " + words(rng, 4) + "\n\n";
          break;
        case 1:
          doc += "> " + words(rng, 50) + "\n> \n> - " + words(rng, 10) + "\n\n";
          break;
        case 2: {
          std::size_t cols = 3 + rng.below(3);
          std::string line = "|", rule = "|";
          for (std::size_t c = 0; c < cols; ++c) line += " " + words(rng, 1 + rng.below(2)) + " |", rule += "---|";
          doc += line + "\n" + rule + "\n";
          for (std::size_t r = 0, rows = 4 + rng.below(8); r < rows; ++r) {
            std::string row = "|";
            for (std::size_t c = 0; c < cols; ++c) row += " " + words(rng, 1 + rng.below(6)) + " |";
            doc += row + "\n";
          }
          doc += "\n";
          break;
        }
        case 3: {
          doc += "```cpp\n";
          for (std::size_t l = 0, lines = 8 + rng.below(30); l < lines; ++l)
            doc += std::string(2 * rng.below(4), ' ') + "auto " + kWords[rng.below(std::size(kWords))] +
                   " = calcular(" + std::to_string(rng.below(1000)) + ");  // " + words(rng, rng.below(12)) + "\n";
          doc += "```\n\n";
          break;
        }
        case 4:
          doc += "---\n\n";
          break;
        default:
          doc += "### " + words(rng, 2) + "\n\n" + words(rng, 300) + "\n\n";
          break;
      }
    }
  }
  return doc;
}

struct Stats {
  double median = 0;
  double p99 = 0;
  double max = 0;
};

Stats stats(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  Stats s;
  s.median = v[v.size() / 2];
  s.p99 = v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * 0.99))];
  s.max = v.back();
  return s;
}

class Bench {
 public:
  explicit Bench(ImVec2 pane) : pane_(pane) {}

  // One frame; returns the time of render_preview alone and stores the
  // whole frame's time in `frame_ms` and render_preview's thread CPU time in
  // `cpu_ms`.
  double frame(const std::string& text, double* frame_ms = nullptr, double* cpu_ms = nullptr) {
    auto frame_start = Clock::now();
    time_ += 1.0 / 60.0;
    ctx_.begin_frame(time_);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ctx_.io().DisplaySize);
    ImGui::Begin("window", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::BeginChild("preview", pane_, false);
    if (scroll_) {
      ImGui::SetScrollY(*scroll_);
      scroll_.reset();
    }
    auto start = Clock::now();
    double cpu_start = thread_cpu_ms();
    tl::render_preview(cache_, text, ctx_.fonts(), tl::dark_palette());
    double ms = ms_since(start);
    if (cpu_ms) *cpu_ms = thread_cpu_ms() - cpu_start;
    ImGui::EndChild();
    ImGui::End();
    ctx_.end_frame();
    if (frame_ms) *frame_ms = ms_since(frame_start);
    return ms;
  }

  void scroll_to_fraction(double f) {
    if (cache_.layout.tops.empty()) return;
    scroll_ = static_cast<float>(cache_.layout.tops.back() * f);
  }
  void set_pane(ImVec2 pane) { pane_ = pane; }
  const tl::PreviewCache& cache() const { return cache_; }
  bool all_measured() const {
    const std::vector<float>& h = cache_.layout.heights;
    return std::none_of(h.begin(), h.end(), [](float v) { return v < 0; });
  }
  double total_height() const { return cache_.layout.tops.empty() ? 0 : cache_.layout.tops.back(); }
  void wait_for_worker() { tl::wait_for_worker(cache_); }

 private:
  tl::test::ImGuiTestContext ctx_{ImVec2(1180, 760)};
  tl::PreviewCache cache_;
  ImVec2 pane_;
  std::optional<float> scroll_;
  double time_ = 0;
};

void report_unchanged(Bench& bench, const std::string& text, const char* where, int frames) {
  std::vector<double> preview, whole, cpu;
  for (int i = 0; i < frames; ++i) {
    double f = 0, c = 0;
    preview.push_back(bench.frame(text, &f, &c));
    whole.push_back(f);
    cpu.push_back(c);
  }
  Stats p = stats(preview), w = stats(whole), c = stats(cpu);
  std::printf("  unchanged text, %-6s render_preview median %.3f ms, p99 %.3f ms (CPU: median %.3f, p99 %.3f);"
              " whole frame median %.3f ms, p99 %.3f ms\n",
              where, p.median, p.p99, c.median, c.p99, w.median, w.p99);
}

void run(std::size_t megabytes) {
  std::string text = generate(megabytes * 1000 * 1000);
  std::printf("%zu MB document: %zu bytes\n", megabytes, text.size());

  auto start = Clock::now();
  std::uint64_t hash = XXH3_64bits(text.data(), text.size());
  double hash_ms = ms_since(start);
  start = Clock::now();
  std::size_t blocks = tl::build_blocks(text).size();
  double build_ms = ms_since(start);
  std::printf("  for scale: XXH3 of the text %.3f ms; build_blocks %.1f ms (%zu blocks) [hash %016llx]\n", hash_ms,
              build_ms, blocks, static_cast<unsigned long long>(hash));

  Bench bench(ImVec2(560, 700));
  double posted = bench.frame(text);
  bench.wait_for_worker();
  double first = bench.frame(text);
  const std::uint64_t measured_first = bench.cache().measured_blocks;
  double second = bench.frame(text);  // fonts the first frame asked for are baked now: measured again
  std::printf("  first frame %.1f ms (the text handed to the block worker); with its blocks %.1f ms (%llu blocks"
              " measured); after the atlas rebake %.1f ms\n",
              posted, first, static_cast<unsigned long long>(measured_first), second);
  const double estimated = bench.total_height();
  int frames = 0;
  double measuring_ms = 0, slowest = 0;
  while (!bench.all_measured()) {
    const double ms = bench.frame(text);
    measuring_ms += ms;
    slowest = std::max(slowest, ms);
    ++frames;
  }
  const double measured = bench.total_height();
  std::printf("  estimated height %.0f, measured %.0f (%+.2f %%); every block measured after %d more frames"
              " (%.1f ms in all, %.1f ms at most)\n",
              estimated, measured, 100.0 * (estimated - measured) / measured, frames, measuring_ms, slowest);
  for (int i = 0; i < 3; ++i) bench.frame(text);

  report_unchanged(bench, text, "top", 300);
  bench.scroll_to_fraction(0.5);
  bench.frame(text);
  report_unchanged(bench, text, "middle", 300);

  // One character in the middle of the document flips back and forth.
  std::string other = text;
  std::size_t at = other.find("editor", other.size() / 2);
  if (at == std::string::npos) at = other.size() / 2;
  other[at] = 'E';
  std::vector<double> changed, arrived;
  std::uint64_t measured_before = bench.cache().measured_blocks;
  const int changes = megabytes >= 10 ? 12 : 40;
  for (int i = 0; i < changes; ++i) {
    const std::string& now = i % 2 == 0 ? other : text;
    changed.push_back(bench.frame(now));
    bench.wait_for_worker();
    arrived.push_back(bench.frame(now));
  }
  Stats c = stats(changed), a = stats(arrived);
  std::printf("  frame after a one-character change: median %.1f ms  max %.1f ms; the frame its blocks come in:"
              " median %.1f ms  max %.1f ms  (blocks measured per change: %.1f)\n",
              c.median, c.max, a.median, a.max,
              static_cast<double>(bench.cache().measured_blocks - measured_before) / changes);

  bench.set_pane(ImVec2(500, 700));
  const std::uint64_t measured_resize = bench.cache().measured_blocks;
  double resized = bench.frame(text);
  std::printf("  frame after the pane width changed: %.1f ms (%llu blocks measured)\n\n", resized,
              static_cast<unsigned long long>(bench.cache().measured_blocks - measured_resize));
}

std::string links_paragraph(std::size_t links) {
  std::string text;
  for (std::size_t i = 0; i < links; ++i) {
    const std::string n = std::to_string(i);
    text += "[ligação " + n + "](https://exemplo.org/" + n + ") ";
  }
  return text + "\n";
}

std::string long_table(std::size_t rows) {
  Random rng;
  std::string text = "| número | palavra | frase |\n|---|---|---|\n";
  for (std::size_t r = 0; r < rows; ++r)
    text += "| " + std::to_string(r) + " | " + kWords[rng.below(std::size(kWords))] + " | " +
            words(rng, 1 + rng.below(8)) + " |\n";
  return text;
}

std::string long_paragraph(std::size_t word_count) {
  Random rng;
  return words(rng, word_count) + "\n";
}

void run_block(const char* name, const std::string& text, int frames) {
  std::printf("%s: %zu bytes\n", name, text.size());
  Bench bench(ImVec2(560, 700));
  double first = bench.frame(text);
  double second = bench.frame(text);
  std::printf("  first frame %.1f ms (parse + measure); after the atlas rebake %.1f ms\n", first, second);
  bench.frame(text);
  report_unchanged(bench, text, "top", frames);
  bench.scroll_to_fraction(0.5);
  bench.frame(text);
  report_unchanged(bench, text, "middle", frames);
  std::printf("\n");
}

void run_blocks(int frames) {
  run_block("paragraph with 200,000 links", links_paragraph(200000), frames);
  run_block("table with 100,000 rows", long_table(100000), frames);
  run_block("paragraph of 200,000 words", long_paragraph(200000), frames);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string_view(argv[1]) == "blocks") {
    run_blocks(argc > 2 ? std::max(1, std::atoi(argv[2])) : 100);
    return 0;
  }
  if (argc > 1) {
    run(static_cast<std::size_t>(std::atoi(argv[1])));
    return 0;
  }
  run(1);
  run(10);
  run_blocks(100);
  return 0;
}
