#pragma once
// The open document's file, and the values the status bar shows about a
// text. The text itself lives in the editor's text buffer, which keeps these
// values up to date from its edits; the whole-text functions here count a
// text once (on opening it) and are the reference the buffer is tested against.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

struct Document {
  std::optional<std::string> path;  // the platform's path bytes, not necessarily UTF-8
  // Another program deleted the file or moved it away: nothing on disk holds
  // the text any more, whatever it is, until it is saved again.
  bool file_gone = false;
};

// The last component of the path when it is an ordinary name (invalid UTF-8
// shown as U+FFFD); "Sem título" without a path or when the path ends in the
// root, "." or "..".
std::string display_name(const Document& doc);

struct TextStats {
  std::size_t chars = 0;  // Unicode scalar values
  std::size_t words = 0;  // maximal runs of characters that are not white space
  std::size_t lines = 0;  // 0 for an empty text; a final line feed opens no line
  bool operator==(const TextStats&) const = default;
};

TextStats stats(std::string_view text);

// "{words} palavras · {chars} caracteres · {lines} linhas"
std::string format_stats(const TextStats& stats);

// 1-based line and column of a caret.
struct CaretPosition {
  std::size_t line = 1;
  std::size_t column = 1;
  bool operator==(const CaretPosition&) const = default;
};

// Where the caret before character `char_index` sits; an index past the end
// is the end of the text. A carriage return counts as a character of its line.
CaretPosition cursor_position(std::string_view text, std::size_t char_index);

}  // namespace tl
