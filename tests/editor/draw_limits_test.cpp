// Texts that reach ImGui's limits draw in the editor without passing them.
#include <gtest/gtest.h>

#include <string>

#include "contracts/frame_input.h"
#include "look/palette.h"
#include "support/draw_limits.h"
#include "support/imgui_context.h"
#include "ui/editor/text_editor.h"

namespace tl {
namespace {

std::string repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

struct LimitCase {
  const char* name;
  std::string text;
  bool wrap;
};

TEST(EditorDrawLimits, ManyGlyphsInOneSpotStayIndexable) {
  // Combining marks take no room, so all of them land in sight, on one spot.
  std::string marks = "a";
  marks += repeated("\u20D0", 20000);
  const LimitCase cases[] = {
      {"wrapped", marks, true},
      {"unwrapped", marks, false},
      {"unwrapped after a tab", std::string("\t").append(marks), false},
      {"unwrapped, scrolled to the end", repeated("x", 300) + marks + "\nfim", false},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ImGuiTestContext ctx;
    // The marks baked before the widget first measures its text, with other
    // scripts whose fallback faces give the monospace face marks that take
    // no room.
    for (char32_t cp : {0x0301, 0x20D0, 0x20DD, 0x20E3, 0x1AB0, 0xFE20, 0x0E31, 0x0591, 0x093F, 0x0903})
      ctx.fonts().require(cp);
    for (double t : {0.1, 0.2}) {
      ctx.begin_frame(t);
      ctx.end_frame();
    }
    editor::TextBuffer text;
    text.load(c.text);
    TextEditor editor;
    TextEditorOptions options;
    options.wrap = c.wrap;
    ImDrawData* data = nullptr;
    for (int i = 0; i < 10; ++i) {
      ctx.begin_frame(1 + i / 60.0);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(600, 400));
      ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      FrameInput input;
      editor.draw(0x5EED, text, input, ctx.fonts(), dark_palette(), nullptr, 1 + i / 60.0, options);
      ImGui::End();
      data = ctx.end_frame();
      if (i == 0) editor.set_cursor_range(CharSelection{CharIndex{301}, CharIndex{301}});
    }
    EXPECT_TRUE(test::indexable(data));
  }
}

// Past 2^24 points a float no longer holds every whole point: rows of such a
// text are placed rounded, but nothing may assert.
TEST(EditorDrawLimits, TallerThanFloatPrecisionScrollsToItsEnd) {
  const LimitCase cases[] = {
      {"wrapped", repeated("linha\n", 1100000) + "fim", true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::ImGuiTestContext ctx;
    editor::TextBuffer text;
    text.load(c.text);
    TextEditor editor;
    TextEditorOptions options;
    options.wrap = c.wrap;
    ImDrawData* data = nullptr;
    for (int i = 0; i < 4; ++i) {
      ctx.begin_frame(1 + i / 60.0);
      ImGui::SetNextWindowPos(ImVec2(0, 0));
      ImGui::SetNextWindowSize(ImVec2(600, 400));
      ImGui::Begin("host", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
      FrameInput input;
      editor.draw(0x5EED, text, input, ctx.fonts(), dark_palette(), nullptr, 1 + i / 60.0, options);
      ImGui::End();
      data = ctx.end_frame();
      if (i == 0) editor.set_cursor_range(CharSelection{CharIndex{text.size()}, CharIndex{text.size()}});
    }
    EXPECT_GT(static_cast<double>(editor.layout().row_count()) * TextEditor::row_height(kMonoSize), 16777216.0);
    EXPECT_EQ(editor.last_frame().first_row + editor.last_frame().rows_drawn, editor.layout().row_count());
    EXPECT_TRUE(test::indexable(data));
  }
}

}  // namespace
}  // namespace tl
