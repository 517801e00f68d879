#pragma once
// Frames of the preview in a real ImGui context: a window with a vertical
// scroll area of a given size in which render_preview draws, with fakes for
// the clipboard, the links clicked and a trace of what was drawn.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "look/palette.h"
#include "preview/layout/render_preview.h"
#include "support/fake_clipboard.h"
#include "support/imgui_context.h"

namespace tl::test {

class PreviewHarness {
 public:
  explicit PreviewHarness(ImVec2 pane = {600, 400}) : pane_(pane) {}

  // One frame showing the preview of `text`.
  void frame(std::string_view text);
  // Enough frames for the blocks of a large text to come from the worker,
  // for the fonts the text asks for to be baked and for every block to be
  // measured.
  void settle(std::string_view text) {
    for (int i = 0; i < 4; ++i) {
      frame(text);
      wait_for_worker(cache);
    }
    measure_all(text);
  }
  // Frames until no block is left to measure; how many it took.
  int measure_all(std::string_view text) {
    int frames = 0;
    for (; !cache.blocks.empty() && !cache.layout.all_measured && frames < 100000; ++frames) frame(text);
    return frames;
  }
  // Mouse at `pos`, button held or not, for the next frame.
  void mouse(ImVec2 pos, bool down) {
    ctx.io().MousePos = pos;
    ctx.io().MouseDown[0] = down;
  }
  void set_pane(ImVec2 pane) { pane_ = pane; }
  void scroll_to(float y) { scroll_request_ = y; }

  // The pieces of text drawn for block `block` (all blocks when absent).
  std::vector<preview::TracedText> texts(std::optional<std::size_t> block = std::nullopt) const;
  const preview::TracedText* find(std::string_view text) const;

  ImGuiTestContext ctx;
  PreviewCache cache;
  std::vector<std::string> clicked_links;  // reported by the preview, in order
  std::vector<TaskBox> clicked_tasks;      // the same for task boxes
  MarkdownFeatures features = MarkdownFeatures::all();
  FakeClipboard clipboard;
  std::vector<InputEvent> events;  // handed to the next frame, then cleared
  std::function<void()> inside;    // run in the scroll area after the preview
  // Handed to the preview with each frame (absent by default).
  std::optional<std::uint64_t> revision;
  std::function<std::optional<SourceEdit>(std::uint64_t)> edits_since;
  preview::PreviewTrace trace;
  CodeHighlighter* highlighter = nullptr;  // colours listings when given
  bool colour_listings = true;
  PictureStore* pictures = nullptr;  // handed to the preview (absent: placeholders)
  bool formulas_as_code = false;
  const Palette& palette = dark_palette();

  // Of the last frame: where the content started, its width, the scroll
  // position and the scroll area's content height and inner height.
  ImVec2 origin;
  float width = 0;
  float scroll_y = 0;
  float content_height = 0;
  float view_height = 0;
  ImDrawData* draw_data = nullptr;

 private:
  ImVec2 pane_;
  std::optional<float> scroll_request_;
  double time_ = 0;
};

}  // namespace tl::test
