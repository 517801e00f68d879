// Arbitrary documents, made valid UTF-8 the way the editor reads files,
// through the preview as the window shows it: blocks built, measured and
// drawn (scrolled to the top, the middle and the end, in a wide and a narrow
// pane), and through the editor widget, wrapped and unwrapped, with its caret
// at the end. It all runs in a real ImGui context with the real fonts and
// ImGui's assertions live, so any count or size from a document that reaches
// an ImGui limit aborts here. Measured heights must be the drawn ones.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "contracts/frame_input.h"
#include "document/utf8.h"
#include "imgui_internal.h"
#include "look/palette.h"
#include "preview/layout/block_view.h"
#include "preview/layout/render_preview.h"
#include "support/imgui_context.h"
#include "ui/editor/text_editor.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

struct Session {
  tl::test::ImGuiTestContext ctx;
  double time = 0;
};

Session& session() {
  static Session s;  // the font atlas is baked once and grows with what inputs ask for
  return s;
}

template <typename Body>
void frame(Session& s, Body body) {
  s.time += 1.0 / 60.0;
  s.ctx.begin_frame(s.time);
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  ImGui::SetNextWindowSize(s.ctx.io().DisplaySize);
  ImGui::Begin("window", nullptr,
               ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
  body();
  ImGui::End();
  s.ctx.end_frame();
}

// The preview in a pane of `pane` size, at the top, the middle and the end.
void preview(Session& s, const std::string& text, ImVec2 pane) {
  tl::PreviewCache cache;
  for (float at : {0.0f, 0.0f, 0.5f, 1.0f}) {
    frame(s, [&] {
      ImGui::BeginChild("preview", pane, false);
      ImGuiWindow* window = ImGui::GetCurrentWindow();
      const float width = std::max(1.0f, ImGui::GetContentRegionAvail().x);  // as the preview takes it
      tl::preview::PreviewTrace trace;
      tl::PreviewOptions options;
      options.trace = &trace;
      tl::render_preview(cache, text, s.ctx.fonts(), tl::dark_palette(), options);
      // A block drawn otherwise than measured would make the scroll range lie.
      const float spacing = ImGui::GetStyle().ItemSpacing.y;
      for (std::size_t i : trace.drawn_blocks)
        check(cache.layout.heights[i] ==
              tl::preview::measure_block(cache.blocks[i], width, cache.layout.code_widths[i], s.ctx.fonts(), spacing));
      ImGui::SetScrollY(at * (window->DC.CursorMaxPos.y - window->DC.CursorStartPos.y));
      ImGui::EndChild();
    });
  }
}

void editor(Session& s, std::string text, bool wrap) {
  tl::editor::TextBuffer buffer;
  buffer.load(std::move(text));
  tl::TextEditor widget;
  tl::TextEditorOptions options;
  options.wrap = wrap;
  for (int i = 0; i < 3; ++i) {
    frame(s, [&] {
      tl::FrameInput input;
      widget.draw(0x5EED, buffer, input, s.ctx.fonts(), tl::dark_palette(), nullptr, s.time, options);
    });
    if (i == 0) {
      const tl::CharIndex end{buffer.lines().char_count()};
      widget.set_cursor_range(tl::CharSelection{end, end});  // scrolls to the end
    }
  }
}

}  // namespace

// Fontconfig keeps its configuration for the life of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session& s = session();
  const std::string text = tl::utf8::lossy(std::string_view(reinterpret_cast<const char*>(data), size));
  preview(s, text, ImVec2(600, 700));
  preview(s, text, ImVec2(120, 300));
  editor(s, text, true);
  editor(s, text, false);
  return 0;
}
