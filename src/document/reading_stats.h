#pragma once
// What a reader of the document meets: its words as read (the Markdown marks,
// link destinations, web addresses, code blocks and front matter left out),
// the characters of that text, sentences, paragraphs, headings, links and
// pictures, and the time it takes to read. One pass over the lines, no parse
// tree: a document of 10 MB is counted in well under a second, so it is done
// only when asked for (and off the frame for a large text). Pure.
#include <cstddef>
#include <string_view>

namespace tl {

struct ReadingStats {
  std::size_t words = 0;
  std::size_t characters = 0;  // of the text as read, spaces included, line breaks not
  std::size_t sentences = 0;
  std::size_t paragraphs = 0;  // each list item is one, a table is one
  std::size_t headings = 0;
  std::size_t links = 0;       // inline, reference and automatic links, bare web addresses
  std::size_t images = 0;
  bool operator==(const ReadingStats&) const = default;
};

inline constexpr std::size_t kWordsPerMinute = 200;

ReadingStats reading_stats(std::string_view markdown);

// Whole minutes at kWordsPerMinute, rounded to the nearest (a text with
// words takes at least one).
std::size_t reading_minutes(std::size_t words);

}  // namespace tl
