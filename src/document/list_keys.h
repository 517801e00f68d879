#pragma once
// What Enter, Tab and a typed marker do to Markdown structure around the
// caret, as pure local edits: continuing a list or a quote on Enter, ending
// it on an item left empty, indenting and outdenting a block of lines, and
// wrapping a selection in a typed pair. Each result replaces a few bytes near
// the caret, never the whole text, so a key costs the same in any document.
// Offsets are bytes of valid UTF-8 text, at character boundaries.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// Bytes [begin, end) of the text give way to `with`; then `anchor` and
// `cursor` (bytes of the new text) are the selection.
struct LocalEdit {
  std::size_t begin = 0, end = 0;
  std::string with;
  std::size_t anchor = 0, cursor = 0;
  bool operator==(const LocalEdit&) const = default;
};

// The containers that open a line: indentation, quote marks, a list marker
// and a task box, e.g. "  > 3. [x] ". `content` is where the line's own text
// starts (bytes from the line's start).
struct LinePrefix {
  std::string indent;       // leading spaces (and quote marks before a marker)
  std::string marker;       // "- ", "* ", "+ ", "12. ", "3) "; empty without a list item
  bool task = false;        // a task box follows the marker
  std::size_t content = 0;  // bytes of the whole prefix
};
LinePrefix line_prefix(std::string_view line);

// Enter with the selection [begin, end): nothing (a plain line break) unless
// the caret's line is a list item or a quote line. Then the selection is
// replaced by a line break and the prefix of a next item ("2. " after "1. ",
// an open task box after a task item); an item holding nothing but its
// prefix is cleared instead, which ends the list and leaves a blank line.
std::optional<LocalEdit> enter_in_list(std::string_view text, std::size_t begin, std::size_t end);

// Tab (or Shift+Tab, `outdent`) over a selection that spans several lines:
// every line it touches moves by one level (a list item by its marker's
// width, other lines by four spaces); the lines end up selected. Nothing for
// a selection within one line.
std::optional<LocalEdit> shift_lines(std::string_view text, std::size_t begin, std::size_t end, bool outdent);

// `typed` over the selection [begin, end): when it is one of * _ ~ ` ( [ " '
// and the selection is not empty, the selection goes inside the pair and
// stays selected.
std::optional<LocalEdit> wrap_in_pair(std::string_view text, std::size_t begin, std::size_t end,
                                      std::string_view typed);

}  // namespace tl
