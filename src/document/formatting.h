#pragma once
// The formatting commands as pure text transformations: each takes the text
// and a selection (character indices) and returns a new text and the
// selection to show afterwards. The caller stores the result only when the
// text changed. Indices at or past the end of the text mean the end.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "contracts/format_kind.h"
#include "document/text_units.h"

namespace tl {

struct FormatResult {
  std::string text;
  CharIndex start, end;  // the selection to show, in `text`
  bool operator==(const FormatResult&) const = default;
};

// The editor's selection made safe to use: start = min(s, n) and
// end = min(max(e, start), n), with n the number of characters of `text`.
std::pair<CharIndex, CharIndex> clamp_selection(std::string_view text, CharIndex start, CharIndex end);

// `marker` on both sides of the selection, which stays selected inside them.
// No toggling: an already wrapped selection gets a second pair.
FormatResult wrap_selection(std::string_view text, CharIndex start, CharIndex end, std::string_view marker);

// Adds, replaces or removes `prefix` at the start of every line the selection
// touches, and selects the rewritten lines. When every line already starts
// with `prefix` it is removed; otherwise each line gets it, in place of the
// first of `alternatives` the line starts with, if any.
FormatResult prefix_lines(std::string_view text, CharIndex start, CharIndex end, std::string_view prefix,
                          std::span<const std::string_view> alternatives);

// "[selection](url)" with the placeholder "url" selected, ready to be typed over.
FormatResult make_link(std::string_view text, CharIndex start, CharIndex end);

// Fences of three grave accents right at the selection's ends, on lines of
// their own inside it; the caret goes to the start of the former selection.
FormatResult make_code_block(std::string_view text, CharIndex start, CharIndex end);

// The transformation of one formatting command.
FormatResult format_text(FormatKind kind, std::string_view text, CharIndex start, CharIndex end);

}  // namespace tl
