// The panes of Split following each other, in whole frames: the editor
// scrolled brings its block to the preview's top, the preview scrolled
// brings its text to the editor's top, the caret moved out of view brings
// its block into the preview, nothing moves at rest, and Ctrl+J turns it
// off (and the choice is kept).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_harness.h"
#include "preview/layout/render_preview.h"

namespace tl::test {
namespace {

// Headings, each followed by paragraphs of a few lines, long enough for
// every heading to reach the top of both panes.
std::string long_document(int sections = 30, int paragraphs = 12) {
  std::string text;
  for (int s = 0; s < sections; ++s) {
    text += "## Seção " + std::to_string(s) + "\n\n";
    for (int p = 0; p < paragraphs; ++p)
      text += "Parágrafo " + std::to_string(p) + " da seção, com texto bastante para\nocupar duas linhas.\n\n";
    if (s % 5 == 4) text += "```\ncódigo\nem\nquatro\nlinhas\n```\n\n---\n\n";
  }
  return text;
}

struct SplitHarness {
  AppHarness h;
  explicit SplitHarness(const std::string& text, std::optional<std::string> stored_follow = std::nullopt) {
    if (stored_follow) h.storage.values["tintaleaf.follow"] = *stored_follow;
    h.frame();
    h.app().load_text(text);
    h.frame();
    wait_for_worker(h.app().preview_cache);
    settle();
  }
  EditorApp& app() { return h.app(); }
  void settle(int frames = 6) {
    for (int i = 0; i < frames; ++i) h.frame();
  }
  // Mouse wheel notches over a point of the window (negative: down).
  void wheel(ImVec2 at, float notches) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = at;
    h.frame();
    io.MouseWheel = notches;
    h.frame();
    settle();
  }
  ImVec2 over_editor() { return {250, 380}; }
  ImVec2 over_preview() { return {900, 380}; }
  float editor_y() { return app().editor.view_top()->scroll_y; }
  double editor_offset() { return app().editor.view_top()->offset; }
  double preview_top() { return app().preview_cache.view_top; }
  std::size_t preview_top_block() { return app().preview_cache.layout.anchor_block; }
  std::size_t block_of_heading(int section) {
    const std::string wanted = "Seção " + std::to_string(section);
    const auto& blocks = app().preview_cache.blocks;
    for (std::size_t i = 0; i < blocks.size(); ++i)
      if (const auto* b = std::get_if<HeadingBlock>(&blocks[i]); b && b->runs.front().content == wanted) return i;
    return SIZE_MAX;
  }
  std::size_t line_start_of_heading(int section) {
    return app().buffer.text().find("## Seção " + std::to_string(section) + "\n");
  }
  // The preview block that shows the editor's top offset.
  std::size_t block_at_editor_top() {
    const auto& spans = app().preview_cache.spans;
    return block_at_source(spans, static_cast<std::size_t>(editor_offset()));
  }
};

// ---- the editor leads --------------------------------------------------------------

TEST(ScrollFollow, EditorScrolledToAHeadingPutsItAtThePreviewTop) {
  SplitHarness s(long_document());
  ASSERT_EQ(s.app().settings.view, ViewMode::Split);
  for (int section : {3, 17, 9, 25}) {
    s.app().editor.scroll_to_source(static_cast<double>(s.line_start_of_heading(section)));
    s.settle();
    EXPECT_EQ(s.preview_top_block(), s.block_of_heading(section)) << "section " << section;
  }
}

TEST(ScrollFollow, EditorWheelMovesThePreviewToTheSameBlock) {
  SplitHarness s(long_document());
  s.wheel(s.over_editor(), -6);
  ASSERT_GT(s.editor_y(), 0) << "the wheel scrolled the editor";
  EXPECT_GT(s.preview_top(), 0);
  const std::size_t top = s.preview_top_block(), wanted = s.block_at_editor_top();
  EXPECT_TRUE(top == wanted || top + 1 == wanted) << top << " vs " << wanted;
}

// ---- the preview leads -------------------------------------------------------------

TEST(ScrollFollow, PreviewWheelMovesTheEditor) {
  SplitHarness s(long_document());
  s.wheel(s.over_preview(), -8);
  ASSERT_GT(s.preview_top(), 0) << "the wheel scrolled the preview";
  EXPECT_GT(s.editor_y(), 0);
  const std::size_t top = s.preview_top_block(), shown = s.block_at_editor_top();
  EXPECT_TRUE(shown == top || shown == top + 1) << top << " vs " << shown;
  s.wheel(s.over_preview(), 8);
  EXPECT_EQ(s.preview_top(), 0);
  EXPECT_EQ(s.editor_y(), 0) << "back at the start, both";
}

// ---- no loops, no jitter -----------------------------------------------------------

TEST(ScrollFollow, NothingMovesAtRest) {
  SplitHarness s(long_document());
  struct Lead {
    const char* name;
    bool editor;
    float notches;
  } leads[] = {{"editor", true, -7}, {"preview", false, -5}, {"editor back", true, 3}, {"preview back", false, 2}};
  for (const Lead& lead : leads) {
    s.wheel(lead.editor ? s.over_editor() : s.over_preview(), lead.notches);
    const float editor = s.editor_y();
    const double preview = s.preview_top();
    for (int i = 0; i < 120; ++i) {
      s.h.frame();
      ASSERT_EQ(s.editor_y(), editor) << lead.name << ", frame " << i;
      ASSERT_EQ(s.preview_top(), preview) << lead.name << ", frame " << i;
    }
  }
}

TEST(ScrollFollow, AtTheEndBothPanesStayAtTheirEnds) {
  SplitHarness s(long_document());
  s.app().editor.scroll_to_end();
  s.settle();
  EXPECT_TRUE(s.app().editor.view_top()->at_end);
  EXPECT_TRUE(s.app().preview_cache.at_end);
  const float editor = s.editor_y();
  const double preview = s.preview_top();
  for (int i = 0; i < 60; ++i) s.h.frame();
  EXPECT_EQ(s.editor_y(), editor);
  EXPECT_EQ(s.preview_top(), preview);
  s.wheel(s.over_preview(), 1);  // away from the end and back
  s.wheel(s.over_preview(), -3);
  EXPECT_TRUE(s.app().preview_cache.at_end);
  EXPECT_TRUE(s.app().editor.view_top()->at_end);
  s.wheel(s.over_editor(), 2);  // the editor away from the end and back
  EXPECT_FALSE(s.app().editor.view_top()->at_end);
  s.wheel(s.over_editor(), -5);
  EXPECT_TRUE(s.app().editor.view_top()->at_end);
  EXPECT_TRUE(s.app().preview_cache.at_end);
}

// Leaving the end a notch at a time, the other pane comes along in steps
// well under its height, always the same way: it never sits at its end until
// the leader's last row and then jumps.
TEST(ScrollFollow, LeavingTheEndMovesThePreviewSmoothly) {
  for (bool editor_leads : {true, false}) {
    SplitHarness s(long_document());
    s.app().editor.scroll_to_end();
    s.settle();
    const ImVec2 at = editor_leads ? s.over_editor() : s.over_preview();
    double led = editor_leads ? s.editor_y() : s.preview_top();
    double followed = editor_leads ? s.preview_top() : s.editor_y();
    for (int notch = 0; notch < 8; ++notch) {
      s.wheel(at, 1);
      const double now_led = editor_leads ? s.editor_y() : s.preview_top();
      const double now_followed = editor_leads ? s.preview_top() : s.editor_y();
      ASSERT_LT(now_led, led);
      const char* leader = editor_leads ? "editor" : "preview";
      EXPECT_LE(now_followed, followed) << leader << " leads, notch " << notch;
      const double view = editor_leads ? s.app().preview_cache.view_height : s.app().editor.view_top()->view_height;
      EXPECT_LT(followed - now_followed, view / 2) << leader << " leads, notch " << notch;
      led = now_led;
      followed = now_followed;
    }
  }
}

TEST(ScrollFollow, EnteringSplitBringsThePreviewToTheEditor) {
  SplitHarness s(long_document());
  s.h.press(Key::E, true);  // Split → Preview
  s.h.press(Key::E, true);  // Preview → Editor
  ASSERT_EQ(s.app().settings.view, ViewMode::Editor);
  s.app().editor.scroll_to_source(static_cast<double>(s.line_start_of_heading(12)));
  s.settle();
  s.h.press(Key::E, true);  // Editor → Split
  s.settle();
  EXPECT_EQ(s.preview_top_block(), s.block_of_heading(12));
}

// ---- front matter ------------------------------------------------------------------

// A front matter block whose list of 40 tags takes 40 lines in the editor
// and one row of the preview's table.
std::string with_front_matter() {
  std::string text = "---\ntitle: Notas de viagem\ntags:\n";
  for (int i = 0; i < 40; ++i) text += "  - etiqueta" + std::to_string(i) + "\n";
  return text + "autor: Ana\n---\n\n" + long_document(8);
}

TEST(ScrollFollow, TheFrontMatterTableStaysWholeAtThePreviewTopWhileTheEditorShowsItsLines) {
  SplitHarness s(with_front_matter());
  ASSERT_TRUE(std::holds_alternative<FrontMatterBlock>(s.app().preview_cache.blocks.front()));
  const std::size_t end = s.app().preview_cache.spans.front().end;
  const double table_bottom = s.app().preview_cache.layout.tops[1];
  // The editor's top anywhere in the front matter: the table from its top,
  // not a share of it scrolled away for a share of lines.
  for (const double share : {0.1, 0.5, 0.9}) {
    s.app().editor.scroll_to_source(share * static_cast<double>(end));
    s.settle();
    ASSERT_GT(s.editor_y(), 0) << share;
    EXPECT_EQ(s.preview_top(), 0) << share;
  }
  // Past it, the text follows line by line as before.
  s.app().editor.scroll_to_source(static_cast<double>(s.line_start_of_heading(0)));
  s.settle();
  EXPECT_EQ(s.preview_top_block(), s.block_of_heading(0));
  EXPECT_EQ(s.preview_top(), table_bottom);
  s.app().editor.scroll_to_source(static_cast<double>(s.line_start_of_heading(3)));
  s.settle();
  EXPECT_EQ(s.preview_top_block(), s.block_of_heading(3));
}

TEST(ScrollFollow, ThePreviewScrolledIntoTheFrontMatterTableBringsTheEditorToTheStart) {
  SplitHarness s(with_front_matter());
  const double table_bottom = s.app().preview_cache.layout.tops[1];
  s.wheel(s.over_preview(), -1);
  ASSERT_GT(s.preview_top(), 0);
  ASSERT_LT(s.preview_top(), table_bottom) << "a notch stays inside the table";
  EXPECT_EQ(s.editor_y(), 0);
  s.wheel(s.over_preview(), -6);
  ASSERT_GT(s.preview_top(), table_bottom);
  EXPECT_GT(s.editor_offset(), static_cast<double>(s.app().preview_cache.spans.front().end));
}

// ---- the caret ---------------------------------------------------------------------

TEST(ScrollFollow, CaretMovedOutOfViewBringsItsBlockIntoThePreview) {
  SplitHarness s(long_document());
  s.h.press(Key::End, true);  // Ctrl+End
  s.settle();
  EXPECT_TRUE(s.app().preview_cache.at_end);
  s.h.press(Key::Home, true);  // Ctrl+Home
  s.settle();
  EXPECT_EQ(s.preview_top(), 0);
  // A caret placed far down without scrolling the editor (as a reload keeps
  // the view): the preview still shows its block.
  const std::size_t at = s.line_start_of_heading(20);
  const CharIndex caret = s.app().buffer.char_of(ByteOffset{at});
  s.app().editor.keep_cursor_range(CharSelection{caret, caret});
  s.settle();
  const PreviewCache& cache = s.app().preview_cache;
  const std::size_t block = s.block_of_heading(20);
  EXPECT_GE(cache.layout.tops[block], cache.view_top);
  EXPECT_LE(cache.layout.tops[block + 1], cache.view_top + cache.view_height);
}

// ---- the preference ----------------------------------------------------------------

TEST(ScrollFollow, CtrlJTurnsItOffAndTheChoiceIsKept) {
  SplitHarness s(long_document());
  s.h.press(Key::J, true);
  EXPECT_EQ(s.app().status_text, "Rolagem sincronizada desativada");
  EXPECT_EQ(s.h.storage.values.at("tintaleaf.follow"), "off");
  s.wheel(s.over_editor(), -6);
  ASSERT_GT(s.editor_y(), 0);
  EXPECT_EQ(s.preview_top(), 0) << "the preview stays";
  s.wheel(s.over_preview(), -4);
  ASSERT_GT(s.preview_top(), 0);
  const float editor = s.editor_y();
  s.settle();
  EXPECT_EQ(s.editor_y(), editor) << "the editor stays";
  s.h.press(Key::J, true);
  EXPECT_EQ(s.app().status_text, "Rolagem sincronizada ativada");
  EXPECT_EQ(s.h.storage.values.at("tintaleaf.follow"), "on");
  EXPECT_EQ(s.h.storage.values.count("tintaleaf.settings"), 1u);
}

TEST(ScrollFollow, TheStoredChoiceIsReadDefensively) {
  struct Case {
    const char* stored;
    bool follows;
  } cases[] = {{"off", false}, {"on", true}, {"", true}, {"OFF\n", true}, {"\xff\xfe", true}};
  for (const Case& c : cases) {
    SplitHarness s(long_document(), std::string(c.stored));
    s.wheel(s.over_editor(), -6);
    EXPECT_EQ(s.preview_top() > 0, c.follows) << testing::PrintToString(std::string(c.stored));
  }
}

TEST(ScrollFollow, OnlyInSplit) {
  SplitHarness s(long_document());
  s.h.press(Key::E, true);  // Split → Preview
  ASSERT_EQ(s.app().settings.view, ViewMode::Preview);
  s.wheel(s.over_preview(), -6);
  s.h.press(Key::E, true);  // Preview → Editor
  s.settle();
  EXPECT_EQ(s.editor_y(), 0) << "the hidden preview's scrolling is not followed";
}

}  // namespace
}  // namespace tl::test
