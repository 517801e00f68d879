// The outline in whole frames: opening it, filtering the headings as the
// filter is typed, moving the selection, going to a heading (the caret, the
// editor's view and the preview's view follow), and closing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "preview/layout/render_preview.h"

namespace tl::test {
namespace {

// Each section is a heading and then enough lines that every heading can
// reach the top of both panes.
std::string sections(const std::vector<std::string>& headings, int filler_lines = 40) {
  std::string text;
  for (const std::string& h : headings) {
    text += h + "\n\n";
    for (int i = 0; i < filler_lines; ++i) text += "linha " + std::to_string(i) + " do texto\n\n";
    text += "\n";
  }
  return text;
}

// Covers levels 1 to 3 and both ways of writing a heading. The last one is underlined, so it takes
// two lines of source, and it comes last so that it shifts no other section.
const std::vector<std::string> kHeadings = {"# Introdução", "## Instalação", "### Requisitos", "## Uso", "# Referência",
                                            "Apêndice\n--------"};

struct OutlineHarness {
  AppHarness h;
  // The text is replaced once the app is running. The next frame shows it to the preview, the wait
  // lets the preview's worker finish, and the last frame draws with the measured blocks, which the
  // scrolling tests depend on.
  explicit OutlineHarness(const std::string& text) {
    h.frame();
    h.app().load_text(text);
    h.frame();
    // The preview has measured what it shows.
    wait_for_worker(h.app().preview_cache);
    h.frame();
  }
  EditorApp& app() { return h.app(); }
  void open() {
    h.press(Key::R, true);
    // The headings are gathered in the background. Without this wait the panel could still be
    // showing its searching message, and `rows()` would come back empty.
    wait_for_outline(app());
    h.frame();
    h.frame();  // the panel is measured in its first frame and shown in the next
  }
  // The texts of the rows shown, in order.
  std::vector<std::string> rows() {
    // The panel's own messages are left out by their text and everything outside the panel by its
    // window, so that a heading drawn elsewhere with the same words is not counted as a row.
    std::vector<std::string> out;
    for (const WidgetRecord& r : h.log().records())
      if (r.kind == WidgetKind::Text && r.label != "Títulos" && r.label != "Nenhum título" &&
          r.label != "Procurando títulos…" && r.window == outline_window())
        out.push_back(r.label);
    return out;
  }
  ImGuiID outline_window() {
    // The panel is recognised by its title. With the panel closed there is no such record and the
    // result is 0.
    const WidgetRecord* title = h.log().find("Títulos");
    return title ? title->window : 0;
  }
  std::size_t caret_line() {
    // `position_of` counts lines from one, while `line_of` and the editor's rows count from zero;
    // the subtraction makes them comparable. Before there is a selection, the default one stands
    // in.
    return app().buffer.position_of(app().selection.value_or(CharSelection{}).cursor).line - 1;
  }
  std::size_t line_of(const std::string& heading) {
    // The heading must be in the text, and its first occurrence counts. Callers pass the marks
    // too, as in "## Uso", so that the words alone are not found somewhere else. The line is the
    // number of newlines before it.
    const std::size_t at = app().buffer.text().find(heading);
    return static_cast<std::size_t>(std::count(app().buffer.text().begin(), app().buffer.text().begin() + at, '\n'));
  }
  // The editor's top row: the first row drawn is the one hidden behind the
  // padding above the text.
  std::size_t editor_top_row() { return app().editor.last_frame().first_row + 1; }
  // The preview's heading block that shows `text`, by index among all blocks.
  std::size_t preview_block_of(const std::string& text) {
    const auto& blocks = app().preview_cache.blocks;
    // Only the heading's first run is compared, which is enough for headings without inline
    // styling. SIZE_MAX for a heading not found cannot be the index of a real block.
    for (std::size_t i = 0; i < blocks.size(); ++i)
      if (const auto* h = std::get_if<HeadingBlock>(&blocks[i]); h && h->runs.front().content == text) return i;
    return SIZE_MAX;
  }
};

// ---- opening and filtering -----------------------------------------------------

TEST(Outline, ListsEveryHeadingIndentedByLevel) {
  // The fenced block ends with a line that looks like a heading but is code; the exact list of
  // rows below fails if it is taken for one.
  OutlineHarness o(sections(kHeadings) + "```\n# não é título\n```\n");
  o.open();
  ASSERT_TRUE(o.app().outline.open);
  EXPECT_EQ(o.rows(), (std::vector<std::string>{"Introdução", "Instalação", "Requisitos", "Uso", "Referência",
                                                "Apêndice"}));
  const float x1 = o.h.log().find("Introdução")->min.x, x2 = o.h.log().find("Instalação")->min.x,
              x3 = o.h.log().find("Requisitos")->min.x;
  EXPECT_LT(x1, x2);
  EXPECT_LT(x2, x3);
  EXPECT_EQ(o.h.log().find("Apêndice")->min.x, x2) << "a setext heading of level 2";
  EXPECT_FALSE(o.app().editor.focused()) << "the filter has the keyboard";
}

// The front matter is the preview's table, not a heading: the outline lists
// the text's headings, and going to one shows that one in the preview.
TEST(Outline, SkipsTheFrontMatter) {
  OutlineHarness o("---\ntitle: Notas\n---\n\n" + sections(kHeadings));
  o.open();
  EXPECT_EQ(o.rows(), (std::vector<std::string>{"Introdução", "Instalação", "Requisitos", "Uso", "Referência",
                                                "Apêndice"}));
  o.h.type("uso");
  o.h.press(Key::Enter);
  for (int i = 0; i < 4; ++i) o.h.frame();
  EXPECT_EQ(o.caret_line(), o.line_of("## Uso"));
  EXPECT_EQ(o.app().preview_cache.layout.anchor_block, o.preview_block_of("Uso"));
}

// Text changed while the panel is open (typed in the editor, replaced):
// however the listings in between go, the one shown in the end is the
// newest text's.
TEST(Outline, HeadingsWrittenWhileItIsOpenAreListed) {
  OutlineHarness o(sections(kHeadings, 2));
  o.open();
  for (int i = 0; i < 5; ++i) {
    const std::string heading = "\n# Novo " + std::to_string(i) + "\n";
    o.app().buffer.replace(ByteOffset{o.app().buffer.size()}, 0, heading, editor::EditNote{});
    o.h.frame();
  }
  for (int round = 0; round < 3; ++round) {
    wait_for_outline(o.app());
    o.h.frame();
  }
  o.h.frame();
  const std::vector<std::string> rows = o.rows();
  ASSERT_EQ(rows.size(), kHeadings.size() + 5);
  EXPECT_EQ(rows.back(), "Novo 4");
}

TEST(Outline, FiltersIgnoringAccentsAndCase) {
  // Both sides are compared without accents and case. "ACAO" is in "instalacao" but not in
  // "introducao", which ends in "ucao", while "ção" becomes "cao" and is in both. "u" finds the
  // letter in the middle of Introdução and Requisitos as well as at the start of Uso.
  struct Case {
    const char* typed;
    std::vector<std::string> rows;
  } cases[] = {
      {"ACAO", {"Instalação"}},
      {"ção", {"Introdução", "Instalação"}},
      {"refe", {"Referência"}},
      {"ÊNCIA", {"Referência"}},
      {"u", {"Introdução", "Requisitos", "Uso"}},
      {"xyz", {}},
  };
  for (const Case& c : cases) {
    OutlineHarness o(sections(kHeadings, 2));
    o.open();
    o.h.type(c.typed);
    // One more frame, so that the rows read below were drawn with the whole filter.
    o.h.frame();
    EXPECT_EQ(o.rows(), c.rows) << c.typed;
    if (c.rows.empty()) {
      EXPECT_NE(o.h.log().find("Nenhum título"), nullptr);
    }
    EXPECT_EQ(o.app().buffer.text(), sections(kHeadings, 2)) << "typing in the filter never reaches the text";
  }
}

// ---- going to a heading ----------------------------------------------------------

TEST(Outline, EnterPutsTheHeadingAtTheTopOfBothPanes) {
  OutlineHarness o(sections(kHeadings));
  // With a single pane shown, the check on the other pane's position would mean nothing.
  ASSERT_EQ(o.app().settings.view, ViewMode::Split);
  o.open();
  o.h.type("refer");
  o.h.press(Key::Enter);
  EXPECT_FALSE(o.app().outline.open);
  // Scrolling takes a few frames to settle, and the rows are compared exactly. The heading is the
  // fifth, so its line is 4 × 83 = 332.
  for (int i = 0; i < 4; ++i) o.h.frame();
  const std::size_t line = o.line_of("# Referência");
  EXPECT_EQ(o.caret_line(), line);
  // A plain caret: going to a heading selects nothing.
  EXPECT_EQ(o.app().selection->cursor, o.app().selection->anchor);
  EXPECT_TRUE(o.app().editor.focused()) << "the text has the keyboard again";
  EXPECT_EQ(o.editor_top_row(), line);
  EXPECT_EQ(o.app().preview_cache.layout.anchor_block, o.preview_block_of("Referência"));
  // At rest the views stay where they are.
  for (int i = 0; i < 10; ++i) o.h.frame();
  // Ten idle frames later neither pane may have drifted, as it would if one kept adjusting to the
  // other.
  EXPECT_EQ(o.editor_top_row(), line);
  EXPECT_EQ(o.app().preview_cache.layout.anchor_block, o.preview_block_of("Referência"));
}

TEST(Outline, ArrowsMoveTheSelectionAndEnterFollowsIt) {
  OutlineHarness o(sections(kHeadings));
  o.open();
  // The selection starts on the first row. Three steps down reach row 3, Uso, and one up returns
  // to row 2, Requisitos, so both directions have to work for the test to pass.
  o.h.press(Key::Down);
  o.h.press(Key::Down);
  o.h.press(Key::Down);
  o.h.press(Key::Up);
  o.h.press(Key::Enter);
  o.h.frame();
  EXPECT_EQ(o.caret_line(), o.line_of("### Requisitos"));
  EXPECT_EQ(o.app().preview_cache.layout.anchor_block, o.preview_block_of("Requisitos"));
}

TEST(Outline, AClickOnAHeadingGoesThere) {
  OutlineHarness o(sections(kHeadings));
  o.open();
  ASSERT_TRUE(o.h.click("Uso"));
  for (int i = 0; i < 3; ++i) o.h.frame();
  EXPECT_FALSE(o.app().outline.open);
  EXPECT_EQ(o.caret_line(), o.line_of("## Uso"));
  EXPECT_EQ(o.editor_top_row(), o.line_of("## Uso"));
}

TEST(Outline, OpensOnTheHeadingAboveTheCaret) {
  OutlineHarness o(sections(kHeadings, 3));
  const std::size_t line = o.line_of("## Uso") + 2;
  std::size_t at = 0;
  for (std::size_t i = 0; i < line; ++i) at = o.app().buffer.text().find('\n', at) + 1;
  // The search gives a byte offset and the editor wants a character index. They differ here
  // because each accented letter before the caret takes more than one byte.
  const CharIndex caret = o.app().buffer.char_of(ByteOffset{at});
  o.app().editor.set_cursor_range(CharSelection{caret, caret});
  o.h.frame();
  o.open();
  // Enter without an arrow key goes to whatever was selected on opening, which shows where the
  // selection started.
  o.h.press(Key::Enter);
  o.h.frame();
  EXPECT_EQ(o.caret_line(), o.line_of("## Uso"));
}

// ---- closing -----------------------------------------------------------------------

TEST(Outline, EscapeClosesAndGivesTheCaretBack) {
  OutlineHarness o(sections(kHeadings, 3));
  o.h.type("abc");
  // A copy taken before the panel opens, to compare with the selection after it closes.
  const CharSelection before = *o.app().selection;
  o.open();
  o.h.type("uso");
  o.h.press(Key::Escape);
  o.h.frame();
  EXPECT_FALSE(o.app().outline.open);
  EXPECT_EQ(o.h.log().find("Títulos"), nullptr);
  EXPECT_EQ(*o.app().selection, before);
  EXPECT_TRUE(o.app().editor.focused());
  // Typing shows that the caret really works again: "d" must land right after "abc", with nothing
  // of the filter's "uso" in the text.
  o.h.type("d");
  EXPECT_EQ(o.app().buffer.text().substr(0, 4), "abcd");
}

TEST(Outline, GivesWayWhenTheFindBarTakesTheKeyboard) {
  OutlineHarness o(sections(kHeadings, 3));
  o.open();
  o.h.press(Key::F, true);
  o.h.frame();
  EXPECT_FALSE(o.app().outline.open);
  EXPECT_EQ(o.h.log().find("Títulos"), nullptr);
  o.h.type("Uso");
  o.h.press(Key::Enter);
  // "Uso" occurs once in the text, in its heading, so this count can only come from the find bar
  // having received the letters.
  EXPECT_EQ(o.app().find.count_text(), "1 de 1") << "the find bar has its keys";
}

TEST(Outline, ADocumentWithoutHeadingsSaysSo) {
  OutlineHarness o("só texto\n");
  o.open();
  EXPECT_NE(o.h.log().find("Nenhum título"), nullptr);
  o.h.press(Key::Enter);
  EXPECT_TRUE(o.app().outline.open) << "Enter with nothing to choose does nothing";
}

}  // namespace
}  // namespace tl::test
