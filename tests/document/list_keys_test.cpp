/*
 * Checks the edits that Enter, Tab and a typed mark make in a list or over a selection. Each
 * function takes the text and an ordered selection and returns one replacement with the new
 * selection, or nothing when the key keeps its plain meaning. The cases are written as marked text
 * before and after, and check() runs them all through after().
 */
#include "document/list_keys.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/marked_text.h"

namespace tl::test {
namespace {

using Edit = std::function<std::optional<LocalEdit>(std::string_view, std::size_t, std::size_t)>;

// The text and selection after `edit`, in the marks' notation, or "—" when
// the key is left to its plain meaning.
std::string after(const Edit& edit, std::string_view notation) {
  const MarkedText m = marked(notation, Unit::Bytes);
  // A selection can be made backwards, with the cursor before the anchor, while the edit functions
  // take its begin first.
  const std::size_t begin = std::min(m.anchor, m.cursor), end = std::max(m.anchor, m.cursor);
  const auto result = edit(m.text, begin, end);
  if (!result) return "—";
  std::string text = m.text;
  text.replace(result->begin, result->end - result->begin, result->with);
  // The returned anchor and cursor are offsets into the edited text, so they are shown over `text`
  // and not over m.text.
  return render_marked(text, result->anchor, result->cursor, Unit::Bytes);
}

struct Row {
  const char* before;
  const char* expected;
};

void check(const Edit& edit, const std::vector<Row>& rows) {
  for (const Row& row : rows) EXPECT_EQ(after(edit, row.before), row.expected) << row.before;
}

// The new line repeats the quote marks, indentation and marker of the line it leaves. A number
// goes up by one, even when it grows a digit (9 to 10), and a ticked box comes back empty.
TEST(ListKeys, EnterContinuesAnItemOrAQuote) {
  check(enter_in_list, {
      {"- um⟨⟩", "- um\n- ⟨⟩"},
      {"* um⟨⟩", "* um\n* ⟨⟩"},
      {"+ um⟨⟩", "+ um\n+ ⟨⟩"},
      {"1. um⟨⟩", "1. um\n2. ⟨⟩"},
      {"9) nove⟨⟩", "9) nove\n10) ⟨⟩"},
      {"-   largo⟨⟩", "-   largo\n-   ⟨⟩"},  // the spacing after the marker is kept
      {"- [x] feito⟨⟩", "- [x] feito\n- [ ] ⟨⟩"},
      {"- [ ] a fazer⟨⟩", "- [ ] a fazer\n- [ ] ⟨⟩"},
      {"> citação⟨⟩", "> citação\n> ⟨⟩"},
      {"> > dupla⟨⟩", "> > dupla\n> > ⟨⟩"},
      {"> - item citado⟨⟩", "> - item citado\n> - ⟨⟩"},
      {"- um\n  - aninhado⟨⟩", "- um\n  - aninhado\n  - ⟨⟩"},
      {"texto\n- um⟨⟩\n- três", "texto\n- um\n- ⟨⟩\n- três"},
  });
}

TEST(ListKeys, EnterInsideAnItemSplitsIt) {
  check(enter_in_list, {
      {"- meio⟨⟩ e fim", "- meio\n- ⟨⟩ e fim"},
      {"1. troca⟨aqui⟩ isto", "1. troca\n2. ⟨⟩ isto"},  // the selection gives way
      {"- ação⟨⟩ é", "- ação\n- ⟨⟩ é"},
  });
}

// The empty marker's line is blanked and the caret goes to a new line below. Without that blank
// line, Markdown would read the next text as a lazy continuation of the item above.
TEST(ListKeys, EnterOnAnEmptyItemEndsTheListWithABlankLine) {
  check(enter_in_list, {
      {"- um\n- ⟨⟩", "- um\n\n⟨⟩"},
      {"- um\n-⟨⟩", "- um\n\n⟨⟩"},
      {"1. um\n2. ⟨⟩", "1. um\n\n⟨⟩"},
      {"- [ ] ⟨⟩", "\n⟨⟩"},
      {"> a\n> ⟨⟩", "> a\n\n⟨⟩"},
      {"- um\n- ⟨⟩\n- três", "- um\n\n⟨⟩\n- três"},
  });
}

TEST(ListKeys, EnterElsewhereIsAPlainLineBreak) {
  check(enter_in_list, {
      {"parágrafo⟨⟩", "—"},
      {"⟨⟩- um", "—"},         // the caret before the marker
      {"-⟨⟩ um", "—"},         // inside the marker
      {"---⟨⟩", "—"},          // a thematic break
      {"* * *⟨⟩", "—"},
      {"-sem espaço⟨⟩", "—"},
      {"1.5 kg⟨⟩", "—"},
      {"1234567890. longo⟨⟩", "—"},  // too many digits for an item
      {"# título⟨⟩", "—"},
      {"    código⟨⟩", "—"},
      {"⟨⟩", "—"},
  });
}

// A level is as wide as the first line's marker: two spaces for "- ", three for "1. ", four for
// plain text. Moving back takes at most that much from each line, so with four, six spaces become
// two and two become none.
TEST(ListKeys, TabMovesTheLinesOfASelectionByALevel) {
  auto indent = [](std::string_view t, std::size_t b, std::size_t e) { return shift_lines(t, b, e, false); };
  auto outdent = [](std::string_view t, std::size_t b, std::size_t e) { return shift_lines(t, b, e, true); };
  check(indent, {
      {"- ⟨a\n- b⟩", "⟨  - a\n  - b⟩"},
      {"1. ⟨a\n2. b⟩\nfora", "⟨   1. a\n   2. b⟩\nfora"},
      {"lin⟨ha\nou⟩tra", "⟨    linha\n    outra⟩"},
      {"⟨a\n\nb⟩", "⟨    a\n\n    b⟩"},       // empty lines stay empty
      {"⟨a\nb\n⟩c", "⟨    a\n    b⟩\nc"},      // a selection ending at a line's start leaves that line
      {"uma ⟨só⟩ linha", "—"},
  });
  check(outdent, {
      {"  - ⟨a\n  - b⟩", "⟨- a\n- b⟩"},
      {"⟨      a\n  b⟩", "⟨  a\nb⟩"},
      {"⟨\ta\n\tb⟩", "⟨a\nb⟩"},
      {"⟨a\nb⟩", "—"},                          // nothing to take away
  });
}

// Brackets close with their twin and other marks with themselves, and the selection stays on the
// words inside. An empty selection, a letter or two characters at once are left alone.
TEST(ListKeys, AMarkerTypedOverASelectionWrapsIt) {
  auto typed = [](std::string_view mark) {
    return [mark](std::string_view t, std::size_t b, std::size_t e) { return wrap_in_pair(t, b, e, mark); };
  };
  check(typed("*"), {{"uma ⟨palavra⟩ só", "uma *⟨palavra⟩* só"}, {"a⟨⟩b", "—"}});
  check(typed("_"), {{"⟨ação⟩", "_⟨ação⟩_"}});
  check(typed("~"), {{"⟨x⟩", "~⟨x⟩~"}});
  check(typed("`"), {{"⟨código⟩", "`⟨código⟩`"}});
  check(typed("("), {{"⟨nota⟩", "(⟨nota⟩)"}});
  check(typed("["), {{"⟨ligação⟩", "[⟨ligação⟩]"}});
  check(typed("\""), {{"⟨dito⟩", "\"⟨dito⟩\""}});
  check(typed("'"), {{"⟨dito⟩", "'⟨dito⟩'"}});
  check(typed("a"), {{"⟨x⟩", "—"}});
  check(typed("**"), {{"⟨x⟩", "—"}});
}

}  // namespace
}  // namespace tl::test
