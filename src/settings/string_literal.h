#pragma once
// Quoted string literals of the settings text: the writer's escaping and the
// reader's unescaping, which must stay each other's inverse.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// Appends `text` between double quotes, escaping backslash, both quotes, NUL,
// tab, line feed and carriage return by letter, and every character that is not
// printable or is a combining mark as \u{hex}. False when `text` is not valid
// UTF-8; `out` then holds a partial literal and must be discarded.
bool append_string_literal(std::string& out, std::string_view text);

// Reads the literal that starts at text[pos] with the quote character `quote`
// (a double quote for strings; a single quote for character literals, which
// the reader skips in values it ignores). On success returns the unescaped
// text and moves `pos` past the closing quote. Fails on a missing closing
// quote, an unknown escape, a \u{} that is not a Unicode scalar value, and
// bytes that are not valid UTF-8.
std::optional<std::string> read_string_literal(std::string_view text, std::size_t& pos,
                                               char quote = '"');

}  // namespace tl
