// The find bar in whole frames: opening it, searching as the query is typed,
// moving between matches, replacing, going to a line, and the matches
// following edits made in the text meanwhile.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/app_harness.h"
#include "search/search.h"

namespace tl::test {
namespace {

const std::string kText = "Ação e ação;\nAÇÃO. acao\n";

// A harness with `text` in the editor and the caret at the start.
struct FindHarness {
  AppHarness h;
  explicit FindHarness(const std::string& text) {
    h.frame();
    h.app().load_text(text);
    h.frame();
  }
  EditorApp& app() { return h.app(); }
  FindSession& find() { return h.app().find; }
  void open(bool replace = false) {
    h.press(replace ? Key::H : Key::F, true);
    h.frame();
  }
  // Types into whatever has the keyboard, so it relies on open() having put it in the query field.
  void search(const std::string& query) {
    open();
    h.type(query);
    h.frame();
  }
  // The selected text in the editor.
  std::string selected() {
    const auto sel = app().selection.value_or(CharSelection{});
    // Selections count characters while the text is cut by bytes, and ç and ã take two each. In
    // kText characters 7 to 11 are bytes 9 to 15, which is "ação".
    const std::size_t b = app().buffer.byte_of(sel.begin()).value, e = app().buffer.byte_of(sel.end()).value;
    return std::string(app().buffer.text().substr(b, e - b));
  }
  CharIndex caret() { return app().selection.value_or(CharSelection{}).cursor; }
};

TEST(FindBar, OpensTypesCountsAndSelectsTheFirstMatch) {
  FindHarness f(kText);
  f.search("acao");
  ASSERT_TRUE(f.find().bar);
  // Case and accents are ignored unless asked for, so the plain query finds all four spellings.
  EXPECT_EQ(f.find().count_text(), "1 de 4");
  EXPECT_EQ(f.selected(), "Ação");
  EXPECT_FALSE(f.app().editor.focused()) << "the field keeps the keyboard while typing";
  EXPECT_TRUE(f.find().query_field.focused());
  f.h.type("x");
  f.h.frame();
  EXPECT_EQ(f.find().count_text(), "Nenhum resultado");
  EXPECT_EQ(f.app().buffer.text(), kText) << "typing in the field never reaches the text";
}

// An open bar with nothing to search for (or a search finished) asks for no
// frames: the window sleeps until input.
TEST(FindBar, AnIdleBarAsksForNoFrames) {
  for (const char* query : {"", "acao"}) {
    FindHarness f(kText);
    f.search(query);
    for (int i = 0; i < 3; ++i) f.h.frame();
    EXPECT_GT(f.app().next_wake_time(), f.app().now) << "query \"" << query << "\"";
  }
}

TEST(FindBar, EnterAndShiftEnterWalkTheMatchesAndWrapAround) {
  FindHarness f(kText);
  f.search("acao");
  // The search leaves the first match current, so three Enters reach the fourth and one more wraps
  // to the first; with Shift the first wraps back to the fourth. F3 moves the same way as Enter.
  const std::vector<std::pair<KeyPress, std::string>> steps = {
      {AppHarness::key(Key::Enter), "2 de 4"},
      {AppHarness::key(Key::Enter), "3 de 4"},
      {AppHarness::key(Key::Enter), "4 de 4"},
      {AppHarness::key(Key::Enter), "1 de 4"},
      {AppHarness::key(Key::Enter, false, true), "4 de 4"},
      {AppHarness::key(Key::F3, false, true), "3 de 4"},
      {AppHarness::key(Key::F3), "4 de 4"},
  };
  for (const auto& [key, count] : steps) {
    f.h.frame({key});
    EXPECT_EQ(f.find().count_text(), count);
  }
  f.h.frame();
  EXPECT_EQ(f.selected(), "acao");
}

TEST(FindBar, EscapeClosesAndLeavesTheCaretOnTheCurrentMatch) {
  FindHarness f(kText);
  f.search("AÇÃO");
  f.h.press(Key::Enter);
  EXPECT_EQ(f.find().count_text(), "2 de 4");
  f.h.press(Key::Escape);
  f.h.frame();
  EXPECT_FALSE(f.find().bar);
  EXPECT_TRUE(f.app().editor.focused());
  EXPECT_EQ(f.selected(), "ação");
  EXPECT_TRUE(f.find().highlights().ranges.empty()) << "no highlights without the bar";
  // F3 still goes on with the last query once the bar is closed.
  f.h.press(Key::F3);
  f.h.frame();
  EXPECT_EQ(f.selected(), "AÇÃO");
}

TEST(FindBar, TheSelectionOnOneLineFillsTheField) {
  struct Case {
    CharSelection selection;
    std::string query;
  } cases[] = {
      {{CharIndex{7}, CharIndex{11}}, "ação"},
      {{CharIndex{7}, CharIndex{15}}, ""},  // over a line break: not taken
  };
  for (const Case& c : cases) {
    FindHarness f(kText);
    // The selection is handed over as a pending one, and the frame after it lets the editor take
    // it before the bar opens and reads it.
    f.app().pending_selection = c.selection;
    f.h.frame();
    f.open();
    EXPECT_EQ(f.find().query.text(), c.query);
  }
}

TEST(FindBar, ReplaceReplacesTheCurrentMatchAndMovesOn) {
  FindHarness f(kText);
  f.open(true);
  f.h.type("acao");
  f.h.frame();
  // Tab moves from the query to the replacement, where Enter replaces the current match.
  f.h.press(Key::Tab);
  f.h.type("luz");
  f.h.press(Key::Enter);
  f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), "luz e ação;\nAÇÃO. acao\n");
  EXPECT_EQ(f.find().count_text(), "1 de 3");
  EXPECT_EQ(f.selected(), "ação");
  f.h.press(Key::Enter);
  f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), "luz e luz;\nAÇÃO. acao\n");
}

TEST(FindBar, ReplaceAllIsOneUndoStepThatRestoresTheTextByteForByte) {
  // CC 81 is the combining acute accent, here after a plain a. The match has to take it in, or the
  // replacement would leave a stray mark behind.
  const std::string text = "Ação e ação;\nAÇÃO. acao e aca" "\xCC\x81" "o\n";  // the last one decomposed
  FindHarness f(text);
  f.open(true);
  f.h.type("acao");
  f.h.press(Key::Tab);
  f.h.type("ato");
  f.h.frame({AppHarness::key(Key::Enter, true, false, true)});
  f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), "ato e ato;\nato. ato e ato\n");
  EXPECT_EQ(*f.app().status_text, "5 substituições");
  EXPECT_EQ(f.find().count_text(), "Nenhum resultado");
  // Closing the bar first gives the keyboard back to the editor, so that the undo reaches the text
  // and not the field.
  f.h.press(Key::Escape);
  f.h.press(Key::Z, true);
  f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), text);
  EXPECT_FALSE(f.app().buffer.can_undo()) << "the whole replacement was one step";
}

// A text long enough for "Substituir tudo" to go off the frame: matches of
// (\w+)@(\w+) all through it.
std::string long_text() {
  std::string text;
  // Stops at the first whole line that reaches 600 KiB. Each line holds two matches and one line
  // break, which lets a test work out the expected count from the line breaks.
  for (int i = 0; text.size() < 600 * 1024; ++i) text += "ana@casa e bia@rua, ação " + std::to_string(i) + "\n";
  return text;
}

struct LongReplace : FindHarness {
  LongReplace() : FindHarness(long_text()) {
    find().options.regex = true;
    open(true);
    h.type("(\\w+)@(\\w+)");
    h.press(Key::Tab);
    h.type("$2 de $1");
    h.frame();
  }
  void replace_all() { h.frame({AppHarness::key(Key::Enter, true, false, true)}); }
};

TEST(FindBar, ReplaceAllOnALongTextGoesOffTheFrameAndIsOneUndoStep) {
  LongReplace f;
  const std::string before(f.app().buffer.text());
  f.replace_all();
  ASSERT_TRUE(replacing(f.app())) << "the pass runs off the frame";
  EXPECT_EQ(f.app().status_text->rfind("Substituindo… ", 0), 0u) << *f.app().status_text;
  // Waits for the pass itself; the text is replaced by the frame that follows, which collects the
  // result.
  f.find().replace_job.wait();
  f.h.frame();
  EXPECT_FALSE(replacing(f.app()));
  const std::string text(f.app().buffer.text());
  EXPECT_EQ(text.rfind("casa de ana e rua de bia, ação 0\ncasa de ana e rua de bia, ação 1\n", 0), 0u);
  EXPECT_EQ(text.find('@'), std::string::npos);
  const std::size_t lines = static_cast<std::size_t>(std::count(before.begin(), before.end(), '\n'));
  EXPECT_EQ(*f.app().status_text, std::to_string(2 * lines) + " substituições");
  f.h.press(Key::Escape);
  f.h.press(Key::Z, true);
  f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), before);
  EXPECT_FALSE(f.app().buffer.can_undo()) << "the whole replacement was one step";
}

TEST(FindBar, EscapeStopsALongReplaceAllAndLeavesTheTextAsItWas) {
  LongReplace f;
  const std::string before(f.app().buffer.text());
  f.replace_all();
  ASSERT_TRUE(replacing(f.app()));
  f.h.press(Key::Escape);
  EXPECT_FALSE(replacing(f.app()));
  EXPECT_EQ(*f.app().status_text, "Substituição cancelada");
  EXPECT_TRUE(f.find().bar) << "the Escape stopped the replacement, not the bar";
  // A few frames more, in which a late result could still be applied if the stop had not taken.
  for (int i = 0; i < 5; ++i) f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), before);
  EXPECT_FALSE(f.app().buffer.can_undo());
}

TEST(FindBar, ALongReplaceAllForATextThatWasReplacedIsDropped) {
  LongReplace f;
  f.replace_all();
  ASSERT_TRUE(replacing(f.app()));
  // The new text also holds a match, so a leftover result would show. Loading ends the pass at
  // once, with no frame in between.
  f.app().load_text("ana@casa\n");
  EXPECT_FALSE(replacing(f.app()));
  for (int i = 0; i < 3; ++i) f.h.frame();
  EXPECT_EQ(f.app().buffer.text(), "ana@casa\n");
}

TEST(FindBar, RegularExpressionGroupsInTheReplacement) {
  FindHarness f("ana@casa bia@rua\n");
  f.find().options.regex = true;
  f.open(true);
  f.h.type("(\\w+)@(\\w+)");
  f.h.press(Key::Tab);
  f.h.type("$2 de $1");
  f.h.frame({AppHarness::key(Key::Enter, true, false, true)});
  EXPECT_EQ(f.app().buffer.text(), "casa de ana rua de bia\n");
}

TEST(FindBar, AnInvalidExpressionSaysWhyBesideTheField) {
  FindHarness f(kText);
  f.find().options.regex = true;
  // An open parenthesis and four letters: the message says character 5, though the query is seven
  // bytes long.
  f.search("(ação");
  f.h.frame();
  EXPECT_TRUE(f.h.log().find("Expressão regular inválida: falta fechar um parêntese (caractere 5)"));
  EXPECT_TRUE(f.find().matches.empty());
}

TEST(FindBar, MatchesFollowEditsInTheText) {
  FindHarness f("casa\n" + std::string(3000, 'x') + " casa\n");
  f.search("casa");
  EXPECT_EQ(f.find().count_text(), "1 de 2");
  // Back in the text: typing at the end, then in the middle of the first match.
  f.h.press(Key::Escape);
  f.h.press(Key::End, true);
  // Two more matches after the last line, four in all; case is ignored here too.
  f.h.type("\nCasa casa");
  f.h.frame();
  EXPECT_EQ(f.find().matches.size(), 4u);
  f.h.press(Key::Home, true);
  f.h.press(Key::Right);
  // The caret stands after the c of the first word, which becomes "c-asa" and stops matching:
  // three are left.
  f.h.type("-");
  f.h.frame();
  // A new search over the whole text is the measure: the matches kept through the edits must come
  // out equal to it.
  search::Searcher fresh("casa", {});
  EXPECT_EQ(f.find().matches, fresh.find_all(f.app().buffer.text()));
  EXPECT_EQ(f.find().matches.size(), 3u);
  // With the bar open again the editor marks them.
  f.open();
  EXPECT_EQ(f.find().highlights().ranges.size(), 3u);
}

TEST(FindBar, ToggleButtonsChangeTheSearch) {
  FindHarness f(kText);
  f.search("ação");
  EXPECT_EQ(f.find().count_text(), "1 de 4");
  // Accents now count, which drops "acao"; with case counting as well, just the "ação" on the
  // first line is left.
  ASSERT_TRUE(f.h.click("Ác"));
  f.h.frame();
  f.h.frame();
  EXPECT_EQ(f.find().matches.size(), 3u);
  ASSERT_TRUE(f.h.click("Aa"));
  f.h.frame();
  f.h.frame();
  EXPECT_EQ(f.find().matches.size(), 1u);
  const WidgetRecord* tooltip_owner = f.h.log().find("Aa");
  ASSERT_TRUE(tooltip_owner);
  EXPECT_TRUE(tooltip_owner->selected);
}

TEST(FindBar, CtrlFInPreviewShowsTheSourceBesideIt) {
  FindHarness f(kText);
  // With the preview alone there is no source to mark a match in, so opening the bar has to switch
  // the view.
  f.app().settings.view = ViewMode::Preview;
  f.h.frame();
  f.search("acao");
  EXPECT_EQ(f.app().settings.view, ViewMode::Split);
  EXPECT_EQ(f.find().count_text(), "1 de 4");
}

TEST(GoToLine, TakesLineOrLineAndColumn) {
  struct Case {
    std::string typed;
    std::size_t caret;  // character index, or SIZE_MAX when refused
  } cases[] = {
      {"2", 13}, {"2:3", 15}, {" 3 ", 24}, {"2:99", 23}, {"99", 24}, {"x", SIZE_MAX}, {"0", SIZE_MAX}, {"2:", SIZE_MAX},
  };
  for (const Case& c : cases) {
    FindHarness f(kText);
    f.h.press(Key::G, true);
    f.h.type(c.typed);
    f.h.press(Key::Enter);
    f.h.frame();
    // Refused input leaves the bar open with its error, so there is no caret to check.
    if (c.caret == SIZE_MAX) {
      EXPECT_TRUE(f.find().bar) << c.typed;
      EXPECT_TRUE(f.find().line_error) << c.typed;
      continue;
    }
    EXPECT_FALSE(f.find().bar) << c.typed;
    EXPECT_EQ(f.caret().value, c.caret) << c.typed;
    EXPECT_TRUE(f.app().editor.focused()) << c.typed;
  }
}

}  // namespace
}  // namespace tl::test
