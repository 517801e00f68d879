/*
 * Sorts code points into four classes and builds the caret steps on them. next_char and prev_char
 * move over one character, taking "\r\n" as one, and the word functions repeat those steps while
 * the class stays the same. Nothing is kept between calls: each works from the text and a byte
 * offset alone. Offsets are expected on character boundaries; word_at rounds its own down first.
 */
#include "text/char_steps.h"

#include "document/utf8.h"
#include "document/white_space.h"

namespace tl::editor {

CharClass char_class(char32_t cp) {
  if (cp == '\n') return CharClass::LineBreak;
  // Tested after the line feed, so that '\n' stays a LineBreak even if it counts as white space
  // too.
  if (is_white_space(cp)) return CharClass::Space;
  if (cp < 0x80) {
    if ((cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || cp == '_')
      return CharClass::Word;
    return CharClass::Punctuation;
  }
  // Latin-1 signs (¡ « » ¿ …) except the letters and marks among them.
  if (cp >= 0xA1 && cp <= 0xBF && cp != 0xAA && cp != 0xB5 && cp != 0xBA) return CharClass::Punctuation;
  // The signs × and ÷ sit in the middle of the Latin-1 letters.
  if (cp == 0xD7 || cp == 0xF7) return CharClass::Punctuation;
  if (cp >= 0x2010 && cp <= 0x2027) return CharClass::Punctuation;  // dashes, quotes, bullets, ellipsis
  if (cp >= 0x2030 && cp <= 0x205E) return CharClass::Punctuation;
  if (cp >= 0x3001 && cp <= 0x303F) return CharClass::Punctuation;  // CJK punctuation
  if (cp >= 0xFF01 && cp <= 0xFF0F) return CharClass::Punctuation;  // full-width signs
  // Whatever is left counts as Word, so accented letters and other scripts join ASCII letters in
  // one run.
  return CharClass::Word;
}

char32_t char_at(std::string_view text, std::size_t pos) {
  unsigned char b = static_cast<unsigned char>(text[pos]);
  if (b < 0x80) return b;
  return utf8::decode(text, pos);
}

std::size_t next_char(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  if (text[pos] == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') return pos + 2;
  if (static_cast<unsigned char>(text[pos]) < 0x80) return pos + 1;
  // Called only to move `pos`, a local copy, past the character; the decoded value is dropped.
  utf8::decode(text, pos);
  return pos;
}

std::size_t prev_char(std::string_view text, std::size_t pos) {
  if (pos > text.size()) pos = text.size();
  if (pos == 0) return 0;
  std::size_t p = pos - 1;
  if (text[p] == '\n' && p > 0 && text[p - 1] == '\r') return p - 1;
  // At most three continuation bytes belong to one character.
  for (int k = 0; k < 3 && p > 0 && utf8::is_continuation(static_cast<unsigned char>(text[p])); ++k) --p;
  return p;
}

std::size_t floor_boundary(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return text.size();
  // Steps back over continuation bytes only, so a position between '\r' and '\n' stays where it
  // is.
  for (int k = 0; k < 3 && pos > 0 && utf8::is_continuation(static_cast<unsigned char>(text[pos])); ++k) --pos;
  return pos;
}

namespace {

CharClass class_at(std::string_view text, std::size_t pos) { return char_class(char_at(text, pos)); }

// Needs `pos` above 0, which callers check first.
CharClass class_before(std::string_view text, std::size_t pos) {
  if (text[pos - 1] == '\n') return CharClass::LineBreak;  // also the end of "\r\n"
  return class_at(text, prev_char(text, pos));
}

}  // namespace

std::size_t next_word_end(std::string_view text, std::size_t pos) {
  const std::size_t n = text.size();
  if (pos >= n) return n;
  // The '\r' of a "\r\n" is not a LineBreak by class, so the pair is recognised by its bytes.
  if (class_at(text, pos) == CharClass::LineBreak || (text[pos] == '\r' && next_char(text, pos) == pos + 2))
    return next_char(text, pos);
  while (pos < n && class_at(text, pos) == CharClass::Space) {
    if (text[pos] == '\r' && next_char(text, pos) == pos + 2) return pos;  // stop before a line break
    pos = next_char(text, pos);
  }
  if (pos >= n || class_at(text, pos) == CharClass::LineBreak) return pos;
  const CharClass run = class_at(text, pos);
  while (pos < n && class_at(text, pos) == run) pos = next_char(text, pos);
  return pos;
}

std::size_t prev_word_start(std::string_view text, std::size_t pos) {
  if (pos > text.size()) pos = text.size();
  if (pos == 0) return 0;
  if (class_before(text, pos) == CharClass::LineBreak) return prev_char(text, pos);
  while (pos > 0 && class_before(text, pos) == CharClass::Space) pos = prev_char(text, pos);
  if (pos == 0 || class_before(text, pos) == CharClass::LineBreak) return pos;
  // Spaces are already behind: in "ab, cd", offset 4 first moves to 3, then over the comma to 2.
  const CharClass run = class_before(text, pos);
  while (pos > 0 && class_before(text, pos) == run) pos = prev_char(text, pos);
  return pos;
}

std::pair<std::size_t, std::size_t> word_at(std::string_view text, std::size_t pos) {
  pos = floor_boundary(text, pos);
  std::size_t probe = pos;
  // At a line's end the character before is probed instead: offset 4 in "word\n" gives {0, 4}.
  if (probe >= text.size() || class_at(text, probe) == CharClass::LineBreak ||
      (text[probe] == '\r' && next_char(text, probe) == probe + 2)) {
    if (probe == 0 || class_before(text, probe) == CharClass::LineBreak) return {pos, pos};
    probe = prev_char(text, probe);
  }
  const CharClass run = class_at(text, probe);
  std::size_t begin = probe, end = next_char(text, probe);
  while (begin > 0 && class_before(text, begin) == run) begin = prev_char(text, begin);
  while (end < text.size() && class_at(text, end) == run) {
    // Without this, trailing spaces would run on into the '\r' of the line break.
    if (text[end] == '\r' && next_char(text, end) == end + 2) break;
    end = next_char(text, end);
  }
  return {begin, end};
}

}  // namespace tl::editor
