/*
 * Converts between a text with a selection and its marked notation, in both directions. Parsing
 * finds the two marks, rejects malformed notation, joins the three pieces around the marks and
 * counts positions in the pieces. Rendering turns positions back into byte offsets and inserts the
 * marks. All slicing is done in bytes, and the unit matters only when a position is counted or
 * looked up.
 */
#include "support/marked_text.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so the top two bits are enough to tell them
// apart.
bool is_continuation(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// How many `unit`s the bytes hold.
std::size_t count(std::string_view bytes, Unit unit) {
  if (unit == Unit::Bytes) return bytes.size();
  std::size_t n = 0;
  for (char b : bytes) n += is_continuation(b) ? 0 : 1;
  return n;
}

// Byte offset of position `index`, or nothing when it lies past the end.
std::optional<std::size_t> byte_offset(std::string_view text, std::size_t index, Unit unit) {
  if (unit == Unit::Bytes) return index <= text.size() ? std::optional(index) : std::nullopt;
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only the first byte of a character is counted. In "ação" the characters start at bytes 0, 1,
    // 3 and 5, so index 2 gives 3.
    if (is_continuation(text[i])) continue;
    if (chars == index) return i;
    ++chars;
  }
  // The position just after the last character is valid and maps to the size: index 4 in "ação"
  // gives 6, and index 5 gives nothing.
  return chars == index ? std::optional(text.size()) : std::nullopt;
}

}  // namespace

ParsedMarks parse_marked(std::string_view notation, Unit unit) {
  const std::size_t open = notation.find(kAnchorMark);
  const std::size_t close = notation.find(kCursorMark);
  if (open == std::string_view::npos || close == std::string_view::npos)
    return {std::nullopt, "needs one ⟨ (the anchor) and one ⟩ (the cursor)"};
  if (notation.find(kAnchorMark, open + kAnchorMark.size()) != std::string_view::npos)
    return {std::nullopt, "has more than one ⟨"};
  if (notation.find(kCursorMark, close + kCursorMark.size()) != std::string_view::npos)
    return {std::nullopt, "has more than one ⟩"};
  // The second mark directly before the first would also describe a caret. Refusing it leaves one
  // spelling for each selection.
  if (close + kCursorMark.size() == open) return {std::nullopt, "writes a caret as ⟩⟨ instead of ⟨⟩"};

  // The text is the three pieces around the marks.
  const bool forward = open < close;
  const std::size_t first = forward ? open : close;
  const std::size_t first_size = forward ? kAnchorMark.size() : kCursorMark.size();
  const std::size_t second = forward ? close : open;
  const std::size_t second_size = forward ? kCursorMark.size() : kAnchorMark.size();
  MarkedText m;
  // In "a ⟩word⟨ b" each mark takes 3 bytes, so first is 2, second is 9 and the middle piece is
  // the 4 bytes from 5. The text becomes "a word b", with the cursor at 2 and the anchor at 6.
  const std::string_view between = notation.substr(first + first_size, second - first - first_size);
  m.text.append(notation.substr(0, first));
  m.text.append(between);
  m.text.append(notation.substr(second + second_size));
  const std::size_t at_first = count(notation.substr(0, first), unit);
  const std::size_t at_second = at_first + count(between, unit);
  m.anchor = forward ? at_first : at_second;
  m.cursor = forward ? at_second : at_first;
  return {std::move(m), {}};
}

MarkedText marked(std::string_view notation, Unit unit) {
  ParsedMarks parsed = parse_marked(notation, unit);
  if (parsed.value) return *parsed.value;
  // A non-fatal failure, because a fatal gtest assertion cannot be used in a function that returns
  // a value.
  ADD_FAILURE() << "the marked text \"" << notation << "\" " << parsed.error;
  return {};
}

std::string render_marked(std::string_view text, std::size_t anchor, std::size_t cursor, Unit unit) {
  const std::optional<std::size_t> a = byte_offset(text, anchor, unit);
  const std::optional<std::size_t> c = byte_offset(text, cursor, unit);
  if (!a || !c)
    return std::string(text) + " (anchor " + std::to_string(anchor) + ", cursor " + std::to_string(cursor) +
           ", past the end)";
  // Equal positions count as forward, so a caret comes out as ⟨⟩, the only form parse_marked
  // accepts.
  const bool forward = *a <= *c;
  const std::size_t first = forward ? *a : *c, second = forward ? *c : *a;
  const std::string_view first_mark = forward ? kAnchorMark : kCursorMark;
  const std::string_view second_mark = forward ? kCursorMark : kAnchorMark;
  std::string out(text.substr(0, first));
  out += first_mark;
  out += text.substr(first, second - first);
  out += second_mark;
  out += text.substr(second);
  return out;
}

}  // namespace tl::test
