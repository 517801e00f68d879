#pragma once
// UTF-8 helpers shared by every layer. Positions exchanged between the editor
// and the document logic are character indices (Unicode scalar values); these
// functions are the only place where they become byte offsets.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tl::utf8 {

// True for bytes 10xxxxxx.
constexpr bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Number of Unicode scalar values (bytes that are not continuation bytes).
std::size_t char_count(std::string_view text);

// Byte offset of character index `index`; an index at or past the end gives
// the byte length of the text.
std::size_t byte_offset(std::string_view text, std::size_t index);

// Where walking `count` characters forward from byte `from` (a character
// boundary) ends: the byte offset reached and the number of characters passed,
// which is less than `count` when the text ends first.
struct Advance {
  std::size_t offset;
  std::size_t chars;
};
Advance advance(std::string_view text, std::size_t from, std::size_t count);

// Character index of byte offset `offset` (which must be a character boundary
// or the end; a larger offset counts up to the end).
std::size_t char_index(std::string_view text, std::size_t offset);

// Decodes the scalar value starting at `offset` (which must be less than the
// text's size) and advances `offset` past it. An invalid sequence decodes as
// U+FFFD and advances past its maximal invalid subpart (at least one byte).
char32_t decode(std::string_view text, std::size_t& offset);

// For text that must be valid: the scalar value at `offset` (which must be
// less than the text's size), moving `offset` past it, or nothing, with
// `offset` unchanged, when the bytes there are not well-formed UTF-8.
std::optional<char32_t> decode_valid(std::string_view text, std::size_t& offset);

// Appends the UTF-8 form of `cp` (U+FFFD for surrogates and values past U+10FFFF).
void append(std::string& out, char32_t cp);
std::string encode(char32_t cp);

// Strict validation (no overlongs, no surrogates, nothing past U+10FFFF).
bool is_valid(std::string_view bytes);

// Copy of `bytes` with every invalid sequence replaced by U+FFFD (one per
// maximal invalid subpart, as the Unicode standard recommends).
std::string lossy(std::string_view bytes);

}  // namespace tl::utf8
