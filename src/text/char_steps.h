#pragma once
// Caret steps over UTF-8 text: one character, one word, a word under the
// pointer. Positions are byte offsets on character boundaries. A character is
// one Unicode scalar value, except that a carriage return followed by a line
// feed is stepped over (and deleted) as one line break.
#include <cstddef>
#include <string_view>
#include <utility>

namespace tl::editor {

enum class CharClass { Space, Word, Punctuation, LineBreak };

CharClass char_class(char32_t cp);

// Decodes the character at `pos` (which must be less than the text's size).
char32_t char_at(std::string_view text, std::size_t pos);

// Offset just past the character at `pos`; the text's size at the end.
std::size_t next_char(std::string_view text, std::size_t pos);
// Offset of the character before `pos`; 0 at the start.
std::size_t prev_char(std::string_view text, std::size_t pos);

// The nearest character boundary at or before `pos` (clamped to the size).
std::size_t floor_boundary(std::string_view text, std::size_t pos);

// Where Ctrl+Right and Ctrl+Left land: over the spaces, then over one run of
// word characters or of punctuation. A line break is a stop of its own.
std::size_t next_word_end(std::string_view text, std::size_t pos);
std::size_t prev_word_start(std::string_view text, std::size_t pos);

// The run of same-class characters under `pos` (a word, a run of punctuation
// or of spaces), as a double click selects it. At a line's end the run before
// it is taken; an empty line gives an empty range.
std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t pos);

}  // namespace tl::editor
