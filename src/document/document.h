#pragma once
// The one open document and the values derived from it. The editor keeps the
// counts and the dirty state until the text or its saved copy changes, not
// from frame to frame; but a change is every keystroke, and each value reads
// the whole text, so each is a single allocation-free pass over it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tl {

struct Document {
  std::string text;        // the buffer being edited; always valid UTF-8
  std::string saved_text;  // `text` as it was when last created, opened or saved
  std::optional<std::string> path;  // the platform's path bytes, not necessarily UTF-8
  // Another program deleted the file or moved it away: nothing on disk holds
  // the text any more, whatever it is, until it is saved again.
  bool file_gone = false;
};

// True when the text differs from the copy taken at the last open or save,
// or when the file is gone. There is no modified flag: typing a change back
// makes the document clean.
bool is_dirty(const Document& doc);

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

// A caret position together with where it is in the text, so that the
// position of a nearby caret can be found by walking from it instead of
// from the start of the text (the caret moves a character at a time, the
// text may be many megabytes long).
struct CaretPlace {
  std::size_t index = 0;  // character index, at most the number of characters
  std::size_t byte = 0;   // its byte offset
  CaretPosition position;
};

// The place of `char_index` (clamped to the end of the text), from the start.
CaretPlace locate_caret(std::string_view text, std::size_t char_index);
// The same, walking from a place found earlier in the same text.
CaretPlace move_caret(std::string_view text, const CaretPlace& from, std::size_t char_index);

}  // namespace tl
