// Frame cost of the editor's text widget on large Markdown documents: an idle
// frame with a focused caret, typing a character, moving the caret and
// scrolling with the wheel, for a 1 MB and a 10 MB document, and for the 10 MB
// one as a single line. Only the
// widget's draw call is timed; ImGui's own NewFrame/Render are not.
//
// Usage: editor_frames [frames per case]   (default 300)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "contracts/clipboard.h"
#include "contracts/frame_input.h"
#include "document/latest_text.h"
#include "document/utf8.h"
#include "look/palette.h"
#include "support/imgui_context.h"
#include "ui/editor/text_editor.h"

// The harness is a test support source; the benches build one file each.
#include "support/imgui_context.cpp"

namespace {

using Clock = std::chrono::steady_clock;

// Markdown-like text: headings, paragraphs (some long enough to wrap), lists,
// code blocks, accented words and the odd emoji; about 50 bytes a line.
std::string make_document(std::size_t target_bytes, unsigned seed) {
  std::mt19937 rng(seed);
  static const char* const kWords[] = {"editor", "texto", "Markdown", "prévia", "linha", "the", "a", "of",
                                       "documento", "ação", "code", "list", "item", "wrap", "caret",
                                       "selection", "undo", "with", "para", "não"};
  auto word = [&] { return std::string(kWords[rng() % 20]); };
  auto sentence = [&](int words) {
    std::string s;
    for (int i = 0; i < words; ++i) {
      if (i) s += ' ';
      s += word();
    }
    return s;
  };
  std::string doc;
  doc.reserve(target_bytes + 1024);
  int section = 0;
  while (doc.size() < target_bytes) {
    switch (rng() % 10) {
      case 0:
        doc += "## Seção " + std::to_string(++section) + " " + sentence(3) + "\n\n";
        break;
      case 1:
      case 2:
        for (int i = 0; i < 4; ++i) doc += "- " + sentence(2 + static_cast<int>(rng() % 6)) + "\n";
        doc += "\n";
        break;
      case 3:
        doc += "```cpp\n";
        for (int i = 0; i < 5; ++i) doc += "    int x" + std::to_string(i) + " = f(" + word() + ");\n";
        doc += "```\n\n";
        break;
      case 4:
        doc += sentence(40 + static_cast<int>(rng() % 40)) + " 😀\n\n";  // wraps over several rows
        break;
      default:
        for (int i = 0; i < 3; ++i) doc += sentence(3 + static_cast<int>(rng() % 8)) + "\n";
        doc += "\n";
        break;
    }
  }
  return doc;
}

struct Stats {
  double median_ms, p99_ms, max_ms;
};

Stats summarize(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * (ms.size() - 1) + 0.5))]; };
  return {at(0.5), at(0.99), ms.back()};
}

class Bench {
 public:
  explicit Bench(std::string text) { text_.load(std::move(text)); }

  // One frame; returns the milliseconds spent in the widget's draw call.
  double frame(std::vector<tl::InputEvent> events = {}, float wheel = 0) {
    time_ += 1.0 / 60;
    ctx_.io().MousePos = ImVec2(300, 300);
    ctx_.io().MouseWheel = wheel;
    ctx_.begin_frame(time_);
    ImGui::SetNextWindowPos(ImVec2(10, 60));
    ImGui::SetNextWindowSize(ImVec2(560, 640));  // about one column of the split view
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    input_.events = std::move(events);
    auto start = Clock::now();
    editor_.draw(0x51DE, text_, input_, ctx_.fonts(), tl::dark_palette(), &clipboard_, time_, options_);
    auto stop = Clock::now();
    ImGui::End();
    ctx_.end_frame();
    return std::chrono::duration<double, std::milli>(stop - start).count();
  }

  void run(const char* name, int frames, const std::function<double(int)>& step) {
    std::vector<double> ms;
    for (int i = 0; i < frames; ++i) ms.push_back(step(i));
    Stats s = summarize(ms);
    std::printf("  %-22s median %7.3f ms   p99 %7.3f ms   max %7.3f ms\n", name, s.median_ms, s.p99_ms, s.max_ms);
  }

  tl::editor::TextBuffer text_;
  tl::TextEditor editor_;
  tl::test::ImGuiTestContext ctx_;
  tl::FrameInput input_;
  tl::TextEditorOptions options_{.placeholder = "Escreva seu Markdown aqui…"};
  double time_ = 1;

 private:
  struct NullClipboard : tl::Clipboard {
    void set_text(std::string) override {}
    void set_primary(std::string) override {}
    Ticket request(tl::ClipboardKind) override { return 1; }
    std::optional<std::string> collect(Ticket) override { return std::string(); }
    std::optional<tl::ClipboardTransfer> receiving() override { return std::nullopt; }
    std::optional<tl::ClipboardNotice> take_notice() override { return std::nullopt; }
  } clipboard_;
};

// The same text as one line: its line breaks become spaces (a minified or
// exported file), so that the whole text wraps as one paragraph.
std::string one_line(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

void bench_document(std::string text, int frames) {
  Bench b(std::move(text));
  std::size_t lines = b.text_.lines().line_count();
  std::printf("\n%.1f MB, %zu line%s\n", static_cast<double>(b.text_.size()) / 1e6, lines, lines == 1 ? "" : "s");

  auto t0 = Clock::now();
  b.frame();  // counts wrapped rows with the real font
  double first = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  std::printf("  %-22s %7.1f ms (once per document)\n", "index + first frame", first);
  b.frame();

  // The caret in the middle of the document, focused.
  const tl::CharIndex middle{b.text_.lines().char_count() / 2};
  b.editor_.set_cursor_range(tl::CharSelection{middle, middle});
  b.frame();
  b.frame();

  b.run("idle (caret blinking)", frames, [&](int) { return b.frame(); });
  const std::size_t size_before = b.text_.size();
  b.run("typing a character", frames, [&](int) { return b.frame({tl::TextInput{"a"}}); });
  if (b.text_.size() != size_before + static_cast<std::size_t>(frames)) std::printf("  !! typing did not type\n");
  // The same with the text kept as pieces for the recovery journal, as the
  // editor does whenever it has a journal: the cost of the termination
  // signal's snapshot on the key path.
  tl::LatestText latest;
  b.text_.keep_pieces_in(&latest);
  b.run("typing, journal pieces", frames, [&](int) { return b.frame({tl::TextInput{"a"}}); });
  b.text_.keep_pieces_in(nullptr);
  b.run("moving the caret", frames, [&](int i) {
    tl::Key k = i % 4 == 3 ? tl::Key::Right : tl::Key::Down;
    return b.frame({tl::KeyPress{k, {}, false}});
  });
  std::size_t furthest = 0;
  b.run("scrolling (wheel)", frames, [&](int i) {
    double ms = b.frame({}, i % 200 < 100 ? -3.0f : 3.0f);
    furthest = std::max(furthest, b.editor_.last_frame().first_row);
    return ms;
  });
  if (furthest == 0) std::printf("  !! the wheel did not scroll\n");
  b.run("page down", frames / 4, [&](int) { return b.frame({tl::KeyPress{tl::Key::PageDown, {}, false}}); });

  // Rewrapping everything: the pane's width changed.
  std::vector<double> rewrap;
  for (int i = 0; i < 6; ++i) {
    b.time_ += 1.0 / 60;
    b.ctx_.begin_frame(b.time_);
    ImGui::SetNextWindowPos(ImVec2(10, 60));
    ImGui::SetNextWindowSize(ImVec2(i % 2 ? 560.0f : 480.0f, 640));
    ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove);
    auto start = Clock::now();
    b.editor_.draw(0x51DE, b.text_, b.input_, b.ctx_.fonts(), tl::dark_palette(), nullptr, b.time_, b.options_);
    rewrap.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ImGui::End();
    b.ctx_.end_frame();
  }
  Stats s = summarize(rewrap);
  std::printf("  %-22s median %7.3f ms   max %7.3f ms\n", "width change (rewrap)", s.median_ms, s.max_ms);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(20, std::atoi(argv[1])) : 300;
  std::printf("editor widget frame cost (draw call only), %d frames per case\n", frames);
  bench_document(make_document(1'000'000, 42), frames);
  bench_document(make_document(10'000'000, 42), frames);
  bench_document(one_line(make_document(10'000'000, 42)), frames);
  if (const char* big = std::getenv("TINTALEAF_BENCH_100MB"); big && big[0] == '1')
    bench_document(make_document(100'000'000, 42), frames / 5);
  return 0;
}
