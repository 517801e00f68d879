#include "document/close_pairs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/marked_text.h"

namespace tl::test {
namespace {

// Types `keys` ('\b' is Backspace) at the caret of `notation` as the editor
// does with closing marks on, and gives the text and caret after.
std::string after_typing(std::string_view notation, std::string_view keys) {
  MarkedText m = marked(notation, Unit::Bytes);
  std::vector<AutoPair> open;
  std::size_t caret = m.cursor;
  auto apply = [&](const LocalEdit& e) {
    m.text.replace(e.begin, e.end - e.begin, e.with);
    move_pairs(open, e.begin, e.end - e.begin, e.with.size());
    caret = e.cursor;
  };
  for (const char k : keys) {
    if (k == '\b') {
      if (auto e = backspace_in_pair(m.text, caret, open)) apply(*e);
      else if (caret > 0) apply(LocalEdit{caret - 1, caret, {}, caret - 1, caret - 1});
    } else if (auto e = type_with_pairs(m.text, caret, std::string(1, k), open)) {
      apply(e->edit);
      if (e->opened) open.push_back(*e->opened);
    } else {
      apply(LocalEdit{caret, caret, std::string(1, k), caret + 1, caret + 1});
    }
    keep_pairs(open, m.text, caret);
  }
  return render_marked(m.text, caret, caret, Unit::Bytes);
}

TEST(ClosePairs, TypedMarksCloseStepOverAndGoTogether) {
  struct Row {
    const char* before;
    const char* keys;
    const char* expected;
  } rows[] = {
      {"⟨⟩", "(", "(⟨⟩)"},
      {"⟨⟩", "[", "[⟨⟩]"},
      {"⟨⟩", "{", "{⟨⟩}"},
      {"⟨⟩", "`", "`⟨⟩`"},
      {"veja ⟨⟩", "(nota)", "veja (nota)⟨⟩"},      // the closing mark typed steps over
      {"⟨⟩", "[x](y)", "[x](y)⟨⟩"},
      {"⟨⟩", "((", "((⟨⟩))"},
      {"⟨⟩", "(())", "(())⟨⟩"},
      {"⟨⟩", "`code`", "`code`⟨⟩"},
      {"⟨⟩", "```", "```⟨⟩"},                       // a fence: the third backtick is alone
      {"⟨⟩", "(\b", "⟨⟩"},                          // Backspace takes the pair
      {"⟨⟩", "[[\b\b", "⟨⟩"},
      {"⟨⟩", "(a\b\b", "⟨⟩"},                       // emptied again, then both go
      {"⟨⟩", "(a\b", "(⟨⟩)"},
      {"⟨⟩)", ")", ")⟨⟩)"},                         // a mark the writer typed is never skipped
      {"(⟨⟩)", "\b", "⟨⟩)"},                        // nor deleted with its twin
      {"⟨⟩palavra", "(", "(⟨⟩palavra"},             // before a word: typed alone
      {"⟨⟩ação", "[", "[⟨⟩ação"},
      {"⟨⟩ fim", "(", "(⟨⟩) fim"},
      {"x⟨⟩", "\"'*", "x\"'*⟨⟩"},                   // quotes and stars never close at a caret
  };
  for (const Row& r : rows) EXPECT_EQ(after_typing(r.before, r.keys), r.expected) << r.before << " + " << r.keys;
}

TEST(ClosePairs, APairIsForgottenOnceTheCaretLeavesIt) {
  const std::string text = "(a)";
  std::vector<AutoPair> open{{0, 2}};
  keep_pairs(open, text, 2);
  EXPECT_EQ(open.size(), 1u);
  keep_pairs(open, text, 3);
  EXPECT_TRUE(open.empty()) << "past the closing mark";
  open = {{0, 2}};
  keep_pairs(open, "(a]", 1);
  EXPECT_TRUE(open.empty()) << "the closing mark replaced";
  open = {{0, 2}};
  move_pairs(open, 2, 1, 0);
  EXPECT_TRUE(open.empty()) << "the closing mark deleted";
  open = {{1, 2}};
  move_pairs(open, 0, 0, 3);
  EXPECT_EQ(open.front(), (AutoPair{4, 5})) << "text typed before the pair moves it";
}

}  // namespace
}  // namespace tl::test
