/*
 * Checks that an address pasted over selected text becomes a Markdown link around that text, and
 * that other pastes are left as they are. Each row applies the returned edit to the text and
 * compares the result, with the selection still on the linked words.
 */
#include "document/paste_link.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/marked_text.h"

namespace tl::test {
namespace {

TEST(PasteLink, AnAddressPastedOverSelectedTextLinksIt) {
  struct Row {
    const char* before;
    const char* pasted;
    const char* expected;  // "—": pasted as it is
  };
  // Blanks around the address are dropped and the scheme is matched in any case. Balanced
  // parentheses can stand bare in a link's address, but a lone ")" would end it early, so that
  // address goes between angle brackets.
  const std::vector<Row> rows = {
      {"veja ⟨aqui⟩.", "https://exemplo.org/a", "veja [⟨aqui⟩](https://exemplo.org/a)."},
      {"⟨site⟩", "  http://exemplo.org\n", "[⟨site⟩](http://exemplo.org)"},
      {"⟨escreva⟩", "mailto:ana@exemplo.org", "[⟨escreva⟩](mailto:ana@exemplo.org)"},
      {"⟨Wiki⟩", "HTTPS://exemplo.org/A_(b)", "[⟨Wiki⟩](HTTPS://exemplo.org/A_(b))"},
      {"⟨meio⟩", "https://exemplo.org/a)b", "[⟨meio⟩](<https://exemplo.org/a)b>)"},
      {"⟨ação⟩", "https://exemplo.org/ç", "[⟨ação⟩](https://exemplo.org/ç)"},
      {"a⟨⟩b", "https://exemplo.org", "—"},                 // nothing selected
      {"⟨duas\nlinhas⟩", "https://exemplo.org", "—"},
      {"⟨x⟩", "https://exemplo.org com espaço", "—"},
      {"⟨x⟩", "https://", "—"},
      {"⟨x⟩", "javascript:alert(1)", "—"},
      {"⟨x⟩", "file:///etc/passwd", "—"},
      {"⟨x⟩", "ftp://exemplo.org", "—"},
      {"⟨x⟩", "texto comum", "—"},
      {"⟨x⟩", "https://a.org/<b>", "—"},
  };
  for (const Row& row : rows) {
    const MarkedText m = marked(row.before, Unit::Bytes);
    // The selection is put in order first, as it may run backwards.
    const auto edit = link_from_paste(m.text, std::min(m.anchor, m.cursor), std::max(m.anchor, m.cursor), row.pasted);
    std::string got = "—";
    if (edit) {
      std::string text = m.text;
      text.replace(edit->begin, edit->end - edit->begin, edit->with);
      got = render_marked(text, edit->anchor, edit->cursor, Unit::Bytes);
    }
    EXPECT_EQ(got, row.expected) << row.before << " + " << row.pasted;
  }
}

}  // namespace
}  // namespace tl::test
