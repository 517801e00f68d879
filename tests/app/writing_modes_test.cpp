// The writing modes (focus, typewriter), closing marks at a caret and
// pictures dropped on the text, as the writer meets them in the window.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/app_harness.h"
#include "document/image_link.h"
#include "settings/preferences.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

// Vertices drawn in `colour` whose top lies within the row at screen `y`.
int vertices_in_row(ImU32 colour, float y, float row_height) {
  // Reads the most recently rendered frame, so a change must have been drawn before it can be
  // counted. The colour has to match exactly, and the row is half-open: a vertex at the top of the
  // next row belongs to that row.
  const ImDrawData* data = ImGui::GetDrawData();
  int n = 0;
  for (int l = 0; l < data->CmdListsCount; ++l)
    for (const ImDrawVert& v : data->CmdLists[l]->VtxBuffer) n += v.col == colour && v.pos.y >= y && v.pos.y < y + row_height;
  return n;
}

// Dereferences without a check, so the character must have a screen position in the current frame.
float row_y(AppHarness& h, std::size_t char_index) { return h.app().editor.screen_position(CharIndex{char_index})->y; }

TEST(WritingModes, FocusModeDimsEveryParagraphButTheCaretsAndIsStored) {
  AppHarness h;
  h.app().settings.view = ViewMode::Editor;  // the preview draws in the text colour too
  h.frame();
  h.type("primeiro parágrafo\nainda o primeiro\n\nsegundo parágrafo");
  h.press(Key::Home, true);  // the caret in the first paragraph
  const Palette& palette = h.app().looks.palette();
  const float row = TextEditor::row_height(kMonoSize);
  // Storage size counts bytes while positions count characters. The prefix has 38 bytes, and "á"
  // takes two of them, so the second paragraph starts at character 37.
  const std::size_t second = std::string_view("primeiro parágrafo\nainda o primeiro\n\n").size() - 1;  // chars: one "á"
  // The baseline: without it, something else drawn in the weak colour on this row could pass for
  // dimming later.
  EXPECT_EQ(vertices_in_row(palette.weak_text, row_y(h, second), row), 0) << "off: nothing dimmed";

  h.press(Key::F8);
  // Draws once more after the key, so that the counts below see the mode in effect.
  h.frame();
  EXPECT_TRUE(h.app().preferences.focus_mode);
  EXPECT_EQ(read_preferences(&h.storage).focus_mode, true) << "stored at once";
  EXPECT_GT(vertices_in_row(palette.weak_text, row_y(h, second), row), 0) << "the other paragraph is dimmed";
  // No vertex keeps the normal colour, so the row is dimmed as a whole and not in part.
  EXPECT_EQ(vertices_in_row(palette.text, row_y(h, second), row), 0);
  EXPECT_GT(vertices_in_row(palette.text, row_y(h, 0), row), 0) << "the caret's paragraph is not";
  // The second line starts at character 19, so 20 is inside it: a paragraph runs on across a
  // single line break.
  EXPECT_GT(vertices_in_row(palette.text, row_y(h, 20), row), 0) << "its second line neither";

  h.press(Key::End, true);  // into the second paragraph: the dimming follows
  h.frame();
  EXPECT_GT(vertices_in_row(palette.weak_text, row_y(h, 0), row), 0);
  EXPECT_GT(vertices_in_row(palette.text, row_y(h, second), row), 0);

  h.press(Key::F8);
  EXPECT_FALSE(h.app().preferences.focus_mode);
  EXPECT_EQ(read_preferences(&h.storage).focus_mode, false);
}

// The caret's row middle minus the view's middle, in pixels.
float caret_off_middle(AppHarness& h) {
  // Positive means the caret is below the middle. The top of the view is worked out from row 0: if
  // that row is at -900 with a scroll of 1000, the view starts at 100. Both the view and the caret
  // must exist, as neither is checked.
  TextEditor& e = h.app().editor;
  const auto top = e.view_top();
  const auto caret = e.caret_rect();
  const float view_top_on_screen = row_y(h, 0) + top->scroll_y;  // row 0's place, scrolled back
  return caret->y + caret->height / 2 - (view_top_on_screen + top->view_height / 2);
}

TEST(WritingModes, TypewriterKeepsTheCaretRowAtTheMiddleWithAGlide) {
  // A control run without the mode. It shows that 80 lines are enough to push the caret well away
  // from the middle, so the later result is due to the mode.
  AppHarness plain;
  plain.frame();
  std::string lines;
  for (int i = 0; i < 80; ++i) lines += "linha " + std::to_string(i) + "\n";
  plain.type(lines);
  for (int i = 0; i < 30; ++i) plain.frame();
  const float row = TextEditor::row_height(kMonoSize);
  EXPECT_GT(caret_off_middle(plain), 5 * row) << "without the mode the caret sits at the bottom";

  AppHarness h;
  h.frame();
  h.press(Key::F9);
  EXPECT_TRUE(h.app().preferences.typewriter);
  EXPECT_EQ(read_preferences(&h.storage).typewriter, true);
  h.type(lines);
  // Gives the glide time to end before anything is measured.
  for (int i = 0; i < 30; ++i) h.frame();
  EXPECT_LE(std::fabs(caret_off_middle(h)), row) << "the last line, at the text's end, reaches the middle";

  // One more line: the view follows over several frames, never at once.
  const float before = h.app().editor.view_top()->scroll_y;
  h.press(Key::Enter);
  // Taken straight after the key press, while the view is still on its way: it has to lie strictly
  // between the old scroll and the settled one.
  const float first = h.app().editor.view_top()->scroll_y;
  for (int i = 0; i < 30; ++i) h.frame();
  const float settled = h.app().editor.view_top()->scroll_y;
  EXPECT_NEAR(settled - before, row, 1.0f);
  EXPECT_GT(first, before);
  EXPECT_LT(first, settled) << "a glide, not a jump";
  EXPECT_LE(std::fabs(caret_off_middle(h)), row);
}

TEST(WritingModes, ClosingMarksAtACaretOnlyWhenAsked) {
  // Starts a new editor for each case, so no text or caret carries over. The result is copied into
  // a string because the buffer dies with the harness. "\b" stands for the Backspace key; the
  // other strings arrive as typed text.
  auto typing = [](bool close_brackets, std::vector<std::string> keys) {
    AppHarness h;
    h.frame();
    h.app().preferences.close_brackets = close_brackets;
    for (const std::string& k : keys) {
      if (k == "\b") h.press(Key::Backspace);
      else h.frame({TextInput{k}});
    }
    return std::string(h.app().buffer.text());
  };
  EXPECT_EQ(typing(false, {"(", "x"}), "(x") << "off by default";
  EXPECT_EQ(typing(true, {"(", "x"}), "(x)");
  // The typed ")" steps over the one already put in, so it is not doubled and "!" lands after it.
  EXPECT_EQ(typing(true, {"(", "x", ")", "!"}), "(x)!");
  // The text goes from "[]" to "[``]", and Backspace between the two backticks removes both,
  // leaving the outer pair.
  EXPECT_EQ(typing(true, {"[", "`", "\b"}), "[]");
  EXPECT_EQ(typing(true, {"[", "\b"}), "");
}

TEST(WritingModes, ADroppedPictureBecomesALinkWhereItWasLetGo) {
  TempDir dir;
  const std::string doc = dir.write("nota.md", "um\ndois");
  AppHarness h(doc);
  h.frame();
  h.frame();
  // The pointer over the start of "dois".
  const ImVec2 at = *h.app().editor.screen_position(CharIndex{3});
  const ImVec2 point{at.x + 1, at.y + 4};
  ImGui::GetIO().MousePos = point;
  FrameInput drop;
  drop.events = {MouseMove{point.x, point.y}};
  // Neither picture is created on disk, so the links come from the paths alone. The upper case
  // ending counts as a picture too.
  drop.dropped_files = {dir / "fotos/meu gato.PNG", dir / "b.svg"};
  h.frame_with(drop);
  h.frame();
  // Links are relative to the document's folder. The space becomes %20 in the target but stays in
  // the label, and the line end stands only between the two links.
  EXPECT_EQ(h.app().buffer.text(), "um\n![meu gato](fotos/meu%20gato.PNG)\n![b](b.svg)dois");
  EXPECT_EQ(h.app().document.path, doc) << "a picture is not opened";
  h.press(Key::Z, true);
  EXPECT_EQ(h.app().buffer.text(), "um\ndois") << "both in one undo step";

  // Off the text (the pointer over the top bar): at the caret.
  ImGui::GetIO().MousePos = ImVec2(5, 5);
  // Puts the caret at the end of the text, away from the earlier drop point, so the two possible
  // places can be told apart.
  h.press(Key::End, true);
  FrameInput elsewhere;
  elsewhere.dropped_files = {"/tmp/c.gif"};
  h.frame_with(elsewhere);
  // The way from the temporary folder to /tmp depends on where that folder is, so the expected
  // link is computed.
  EXPECT_EQ(h.app().buffer.text(), "um\ndois![c](" + relative_path(dir.path(), "/tmp/c.gif") + ")");
}

TEST(WritingModes, OtherDroppedFilesStillOpenAndANameThatIsNotUtf8IsRefused) {
  TempDir dir;
  const std::string other = dir.write("outra.md", "# Outra");
  AppHarness h;
  h.frame();
  FrameInput latin1;
  // The bytes E7 and E3 are "çã" in Latin-1 but no valid UTF-8 sequence here. The name is refused
  // with a message and the text stays empty.
  latin1.dropped_files = {dir / "a\xe7\xe3o.png"};
  h.frame_with(latin1);
  EXPECT_EQ(h.app().buffer.text(), "");
  ASSERT_TRUE(h.app().status_text);
  EXPECT_NE(h.app().status_text->find("não é UTF-8"), std::string::npos) << *h.app().status_text;

  FrameInput markdown;
  markdown.dropped_files = {other};
  h.frame_with(markdown);
  h.frame();
  // The same kind of drop now replaces the document, since a Markdown file is opened and not
  // linked.
  EXPECT_EQ(h.app().document.path, other);
  EXPECT_EQ(h.app().buffer.text(), "# Outra");
}

}  // namespace
}  // namespace tl::test
