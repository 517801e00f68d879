#pragma once
// Which stretches of a Markdown line are words to look up in a dictionary.
// Code (fenced and indented blocks, code spans), link destinations,
// autolinks, bare addresses, e-mail addresses, HTML tags and entities are
// not prose and are left alone. Portuguese joins words with hyphens and
// apostrophes ("guarda-chuva", "fazê-lo", "d'água"): a word goes on across
// them when a letter follows. A word that holds a digit ("1º", "MP3") is
// never looked up.
//
// Lines are read one at a time, so that an edit re-reads only the lines it
// touched; whether a line lies in a code block depends on the lines before
// it, carried from line to line in a BlockState.
#include <cstdint>
#include <string_view>
#include <vector>

namespace tl::spelling {

// What the lines before a line leave open.
struct BlockState {
  char fence = 0;  // '`' or '~' inside a fenced code block
  std::uint8_t fence_length = 0;
  enum class Previous : std::uint8_t { Blank, Text, IndentedCode };
  Previous previous = Previous::Blank;  // an indented line after text continues the paragraph
  bool operator==(const BlockState&) const = default;
};

// Whether `line` (without its line feed) is code; `state` moves on past it.
bool is_code_line(std::string_view line, BlockState& state);

// A word as bytes of its line, [begin, end).
struct WordSpan {
  std::uint32_t begin = 0, end = 0;
  bool operator==(const WordSpan&) const = default;
};

// The words of a line of prose (not code) to look up, in order.
std::vector<WordSpan> words_to_check(std::string_view line);

}  // namespace tl::spelling
