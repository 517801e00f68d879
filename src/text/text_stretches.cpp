/*
 * Finds the piece of text around a byte offset: a character, or a word, sentence or line counted
 * from start to start or from end to end. Small tests tell whether a position is a boundary, and
 * two walkers step by whole characters until such a test holds or a limit is reached.
 * stretch_around first moves the offset to a character start, which the walkers rely on, then
 * picks the test for the kind asked for.
 */
#include "text/text_stretches.h"

#include <algorithm>
#include <cstring>

#include "document/utf8.h"

namespace tl::editor {
namespace {

// Words and sentences are looked for this far either side of the position.
constexpr std::size_t kScanWindow = 64 * 1024;

// Offsets past the end become the text's size, which counts as a character start.
std::size_t char_start(std::string_view text, std::size_t at) {
  at = std::min(at, text.size());
  while (at > 0 && at < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[at]))) --at;
  return at;
}

std::size_t next_char(std::string_view text, std::size_t at) {
  if (at >= text.size()) return text.size();
  ++at;
  while (at < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[at]))) ++at;
  return at;
}

std::size_t previous_char(std::string_view text, std::size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && utf8::is_continuation(static_cast<unsigned char>(text[at]))) --at;
  return at;
}

char32_t char_at(std::string_view text, std::size_t at) {
  std::size_t p = at;
  return utf8::decode(text, p);
}

// Letters, digits and every character outside ASCII but for the spaces and
// the punctuation of Unicode's general punctuation block.
bool is_word_char(char32_t c) {
  // An ASCII apostrophe or hyphen splits a word: "don't" is "don" and "t".
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  if (c == 0xA0 || (c >= 0x2000 && c <= 0x206F) || (c >= 0x3000 && c <= 0x3003)) return false;
  return true;
}

// The end of the text counts as no word character, so a word that runs up to it still has an end
// there.
bool word_at(std::string_view text, std::size_t at) { return at < text.size() && is_word_char(char_at(text, at)); }

bool is_word_start(std::string_view text, std::size_t at) {
  return word_at(text, at) && (at == 0 || !word_at(text, previous_char(text, at)));
}

bool is_word_end(std::string_view text, std::size_t at) {
  return at > 0 && word_at(text, previous_char(text, at)) && !word_at(text, at);
}

// Testing single bytes is enough, since UTF-8 uses no byte below 0x80 inside a longer character.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A sentence ends after . ! or ? followed by white space, and at a blank line.
bool is_sentence_end(std::string_view text, std::size_t at) {
  if (at == 0 || at >= text.size()) return false;
  const char before = text[at - 1];
  if ((before == '.' || before == '!' || before == '?') && is_space(text[at])) return true;
  // Holds at the first of two line feeds: in "ab\n\ncd" the sentence ends at 2.
  return before != '\n' && text[at] == '\n' && at + 1 < text.size() && text[at + 1] == '\n';
}

// A sentence starts at the text's start and at the first character that is
// not white space after a sentence end.
bool is_sentence_start(std::string_view text, std::size_t at) {
  if (at == 0) return true;
  if (at >= text.size() || is_space(text[at])) return false;
  std::size_t p = at;
  while (p > 0 && is_space(text[p - 1])) --p;
  // Without white space before it, a character is in the middle of a sentence.
  if (p == at) return false;
  // In "Hi. Yo" position 4 walks back to 3, a sentence end, so a sentence starts at 4. White space
  // that reaches back to the text's start counts as well.
  return p == 0 || is_sentence_end(text, p);
}

// Tests the given position first, so a boundary there is returned unmoved. When none is found the
// walk stops at the floor, which then serves as the boundary.
template <class Is>
std::size_t back_to(std::string_view text, std::size_t at, std::size_t floor, Is is) {
  while (at > floor && !is(text, at)) at = previous_char(text, at);
  return at;
}

// The ceiling may fall inside a character; the walk then ends at the next character start, a few
// bytes past it.
template <class Is>
std::size_t forward_to(std::string_view text, std::size_t at, std::size_t ceiling, Is is) {
  while (at < ceiling && !is(text, at)) at = next_char(text, at);
  return at;
}

// A position on a line feed belongs to the line that it ends.
std::size_t line_start(std::string_view text, std::size_t at) {
  for (std::size_t p = at; p > 0; --p)
    if (text[p - 1] == '\n') return p;
  return 0;
}

// The position must not exceed the text's size, or the length given to memchr would wrap around.
std::size_t line_end(std::string_view text, std::size_t at) {
  const void* nl = std::memchr(text.data() + at, '\n', text.size() - at);
  return nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) : text.size();
}

}  // namespace

ByteRange stretch_around(std::string_view text, ByteOffset at_offset, Stretch kind) {
  const std::size_t at = char_start(text, at_offset.value);
  // Moved to a character start, because the range may begin here when no boundary is found.
  const std::size_t floor = at > kScanWindow ? char_start(text, at - kScanWindow) : 0;
  const std::size_t ceiling = std::min(text.size(), at + kScanWindow);
  auto range = [](std::size_t b, std::size_t e) { return ByteRange{ByteOffset{b}, ByteOffset{e}}; };
  switch (kind) {
    case Stretch::Character:
      return range(at, next_char(text, at));
    case Stretch::WordStart: {
      const std::size_t begin = back_to(text, at, floor, is_word_start);
      // The search begins one character on, as the position may itself be a word start and would
      // end the range at once. In "one two" position 1 gives 0 to 4, with the space.
      return range(begin, forward_to(text, next_char(text, at), ceiling, is_word_start));
    }
    case Stretch::WordEnd: {
      const std::size_t begin = back_to(text, at, floor, is_word_end);
      // In "one two" position 4 gives 3 to 7, the space before the word included. Position 3 is
      // itself a word end, so the search has to step past it or the range would be empty.
      const std::size_t end = forward_to(text, at == begin ? next_char(text, at) : at, ceiling, is_word_end);
      return range(begin, end);
    }
    case Stretch::SentenceStart: {
      const std::size_t begin = back_to(text, at, floor, is_sentence_start);
      return range(begin, forward_to(text, next_char(text, at), ceiling, is_sentence_start));
    }
    case Stretch::SentenceEnd: {
      const std::size_t begin = back_to(text, at, floor, is_sentence_end);
      const std::size_t end = forward_to(text, at == begin ? next_char(text, at) : at, ceiling, is_sentence_end);
      return range(begin, end);
    }
    case Stretch::LineStart: {
      const std::size_t end = line_end(text, at);
      // The line feed belongs to the range: in "ab\ncd" position 1 gives 0 to 3.
      return range(line_start(text, at), end < text.size() ? end + 1 : end);
    }
    case Stretch::LineEnd: {
      // From the line feed before the line to the line's end.
      const std::size_t start = line_start(text, at);
      // In "ab\ncd" position 4 gives 2 to 5; the first line has no line feed before it and begins
      // at 0.
      return range(start > 0 ? start - 1 : 0, line_end(text, at));
    }
  }
  return range(at, at);
}

}  // namespace tl::editor
