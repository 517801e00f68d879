// Typesetting formulas: one typical formula set from its source each time (a
// cache miss: reading, layout and every HarfBuzz query), the same formula
// found in the cache, a hostile formula at the reader's limits, and the
// preview's frames on a document of 2,000 formulas (opening it, scrolling
// through it, a frame with nothing changed, a frame after one formula changed).
//
//   math_typesetting          the formulas, then 2,000 of them in the preview
//   math_typesetting 100000   the preview of that many formulas only
//
// Figures are medians of batches long enough for the clock; prints a readable
// summary on standard output.
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "imgui_internal.h"
#include "look/palette.h"
#include "math/formula_cache.h"
#include "math/math_layout.h"
#include "preview/layout/render_preview.h"
#include "support/imgui_context.h"
// The headless context is part of the test support library, which benches do
// not link; its one source file is compiled in here.
#include "support/imgui_context.cpp"

namespace {

using Clock = std::chrono::steady_clock;
// Each timed result is added here. A volatile write has to happen, so the optimiser cannot drop
// the typesetting calls as unused.
volatile std::size_t g_sink = 0;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes a copy, so sorting leaves the caller's figures in the order they were measured. `v` must
// hold at least one value; with an even count the upper of the two middle values is returned,
// index 15 of 30.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
// The index is 0.99 of the count, held to the last element: 396 for 400 figures, so three lie
// above it, and 198 for 200. Like the median it needs at least one value.
double p99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(static_cast<double>(v.size()) * 0.99))];
}

// Microseconds a call of `f` takes: the median of 30 batches of `n` calls.
template <typename F>
double microseconds_per_call(int n, F&& f) {
  std::vector<double> batches;
  for (int b = 0; b < 30; ++b) {
    const auto start = Clock::now();
    for (int i = 0; i < n; ++i) f();
    batches.push_back(ms_since(start) * 1000.0 / n);
  }
  return median(batches);
}

std::string formula_document(int formulas) {
  // These are printf formats. The number `k` makes the formulas differ, except in the first kind,
  // which has no %d and so repeats the same source every fifth formula.
  const char* kinds[] = {
      "\\sum_{i=1}^{n} \\frac{x_i^2}{\\sigma^2}", "\\int_0^{%d} f(x)\\,\\mathrm{d}x = F(%d) - F(0)",
      "\\left( \\frac{a_{%d}}{b} \\right)^2 + \\sqrt{x^2 + y^2}",
      "\\begin{pmatrix} a & b \\\\ c & %d \\end{pmatrix}", "\\lim_{n\\to\\infty} \\left(1 + \\frac{1}{n}\\right)^{n %d}"};
  std::string doc;
  char buffer[256];
  for (int k = 0; k < formulas; ++k) {
    // `k` is passed twice because the second kind prints it twice; printf ignores the arguments a
    // format does not use.
    std::snprintf(buffer, sizeof buffer, kinds[k % 5], k, k);
    // Even formulas go inside a paragraph and odd ones stand as display formulas. As 2 and 5 share
    // no factor, every kind comes in both styles within ten formulas: the first kind is inline at
    // k = 0 and display at k = 5.
    if (k % 2 == 0) {
      doc += "Um parágrafo com a fórmula $";
      doc += buffer;
      doc += "$ no meio do texto, e mais texto depois dela.\n\n";
    } else {
      doc += "$$";
      doc += buffer;
      doc += "$$\n\n";
    }
  }
  return doc;
}

class PreviewBench {
 public:
  // Draws one whole ImGui frame but times render_preview alone, leaving out the context's begin
  // and end. Without `scroll` the view stays where earlier frames left it.
  double frame(const std::string& text, std::optional<float> scroll = std::nullopt) {
    time_ += 1.0 / 60.0;
    ctx_.begin_frame(time_);
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ctx_.io().DisplaySize);
    ImGui::Begin("window", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    ImGui::BeginChild("preview", ImVec2(580, 700), false);
    // ImGui applies a scroll target when the child window next begins, so the offset asked for
    // here shows in the following frame.
    if (scroll) ImGui::SetScrollY(*scroll);
    const auto start = Clock::now();
    tl::render_preview(cache_, text, ctx_.fonts(), tl::dark_palette());
    const double ms = ms_since(start);
    ImGui::EndChild();
    ImGui::End();
    ctx_.end_frame();
    return ms;
  }
  double height() const { return cache_.layout.tops.empty() ? 0 : cache_.layout.tops.back(); }
  void wait() { tl::wait_for_worker(cache_); }
  tl::FontSet& fonts() { return ctx_.fonts(); }

 private:
  tl::test::ImGuiTestContext ctx_{ImVec2(1180, 760)};
  // Declared after the context, so it is destroyed before it.
  tl::PreviewCache cache_;
  double time_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const int formulas = argc > 1 ? std::atoi(argv[1]) : 2000;
  tl::math::FormulaCache cache;
  const tl::math::MathFont* font = cache.font();
  // Every typeset_formula call below dereferences this pointer, so the run ends here when there is
  // no font.
  if (!font) {
    std::fprintf(stderr, "math_typesetting: no mathematics font\n");
    return 1;
  }
  const std::string typical = "\\sum_{i=1}^{n} \\frac{x_i^2}{\\sigma^2}";
  if (argc == 1) {
  for (const bool display : {false, true}) {
    // Calls typeset_formula directly, past the cache, so each call does the full work.
    const double miss = microseconds_per_call(2000, [&] {
      g_sink = g_sink + tl::math::typeset_formula(typical, display, *font, 16).box.glyphs.size();
    });
    // Fills the cache for this style and size first, so that the timed calls find the formula
    // there.
    cache.formula(typical, display, 16);
    const double hit = microseconds_per_call(20000, [&] { g_sink = g_sink + cache.formula(typical, display, 16)->box.glyphs.size(); });
    std::printf("typical formula (%s style): %.1f µs set from its source, %.2f µs from the cache\n",
                display ? "display" : "text", miss, hit);
  }
  for (const char* source : {"\\begin{pmatrix} a_{11} & a_{12} & a_{13} \\\\ a_{21} & a_{22} & a_{23} \\\\ a_{31} & "
                             "a_{32} & a_{33} \\end{pmatrix}",
                             "\\left( \\int_0^{\\infty} \\frac{\\sin^2 x}{x^2 + \\sqrt{1 + x^4}}\\,\\mathrm{d}x \\right)^{2}"}) {
    const std::string s = source;
    std::printf("%s: %.1f µs\n", source, microseconds_per_call(500, [&] {
                  g_sink = g_sink + tl::math::typeset_formula(s, true, *font, 16).box.glyphs.size();
                }));
  }
  std::string hostile;
  for (int k = 0; k < 23; ++k) hostile += "\\frac{1}{";
  hostile += "x";
  for (int k = 0; k < 23; ++k) hostile += "}";
  std::printf("23 nested fractions: %.1f µs\n", microseconds_per_call(200, [&] {
                g_sink = g_sink + tl::math::typeset_formula(hostile, true, *font, 16).box.glyphs.size();
              }));
  std::string wide;
  for (int k = 0; k < 2400; ++k) wide += "x+";
  std::printf("a formula of 4,800 atoms (9.6 KB): %.1f µs\n", microseconds_per_call(20, [&] {
                g_sink = g_sink + tl::math::typeset_formula(wide, true, *font, 16).box.glyphs.size();
              }));
  // That is 1,048,576 letters in one formula; the sink takes the `ok` flag here instead of a glyph
  // count.
  const std::string megabyte(1 << 20, 'x');
  std::printf("a formula of 1 MB (refused at the size limit): %.1f µs\n", microseconds_per_call(200, [&] {
                g_sink = g_sink + tl::math::typeset_formula(megabyte, true, *font, 16).ok;
              }));
  }

  // The preview on 2,000 formulas.
  const std::string doc = formula_document(formulas);
  PreviewBench bench;
  std::vector<double> opening;
  // The first figure is taken before the worker has been waited for, the next five after it, so
  // the printed list shows both kinds of frame.
  opening.push_back(bench.frame(doc));
  bench.wait();
  for (int k = 0; k < 5; ++k) opening.push_back(bench.frame(doc));
  std::printf("%d formulas, %.0f KB: first frames", formulas, static_cast<double>(doc.size()) / 1000);
  for (double ms : opening) std::printf(" %.2f", ms);
  std::printf(" ms; typeset so far %zu\n", bench.fonts().formulas().typeset_count());
  std::vector<double> measuring;
  // Four formulas in five carry their own number, so 2,000 formulas give a goal of 1,600. The
  // limit of 600 frames ends the loop if the count does not get there.
  for (int k = 0; k < 600 && bench.fonts().formulas().typeset_count() < static_cast<std::size_t>(formulas) * 4 / 5; ++k) measuring.push_back(bench.frame(doc));
  // No frame is measured when the opening frames already reached the goal, and both median and
  // max_element need a value, hence the tests for empty.
  std::printf("  measuring the rest: %zu frames, median %.2f ms, max %.2f ms; typeset %zu\n", measuring.size(),
              measuring.empty() ? 0 : median(measuring), measuring.empty() ? 0 : *std::max_element(measuring.begin(), measuring.end()),
              bench.fonts().formulas().typeset_count());
  std::vector<double> scrolling;
  const double total = bench.height();
  // The height is read once, so the steps are equal: a height of 100,000 moves 250 a frame. The
  // last offset is 399/400 of it.
  for (int k = 0; k < 400; ++k) scrolling.push_back(bench.frame(doc, static_cast<float>(total * k / 400.0)));
  std::printf("  scrolling top to bottom in 400 frames: median %.2f ms, p99 %.2f ms, max %.2f ms\n", median(scrolling),
              p99(scrolling), *std::max_element(scrolling.begin(), scrolling.end()));
  std::vector<double> still;
  for (int k = 0; k < 200; ++k) still.push_back(bench.frame(doc));
  std::printf("  unchanged: median %.3f ms, p99 %.3f ms\n", median(still), p99(still));
  // The count runs over the bench's whole life, so the formulas set after the edit are the
  // difference from this value.
  const std::size_t before = bench.fonts().formulas().typeset_count();
  std::string edited = doc;
  const std::size_t at = edited.find("\\sigma^2");
  // The first match is in formula 0, whose denominator becomes y\sigma^2, a source found nowhere
  // else in the document.
  edited.insert(at, "y");
  std::vector<double> edit;
  edit.push_back(bench.frame(edited));
  bench.wait();
  for (int k = 0; k < 4; ++k) edit.push_back(bench.frame(edited));
  std::printf("  one formula changed: frames");
  for (double ms : edit) std::printf(" %.2f", ms);
  std::printf(" ms; formulas set again: %zu\n", bench.fonts().formulas().typeset_count() - before);
  return 0;
}
