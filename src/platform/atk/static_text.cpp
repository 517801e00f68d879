/*
 * Serves a fixed UTF-8 string to callers that count in characters: offsets become bytes for the
 * string work, and found ranges are turned back into characters.
 */
#include "platform/atk/static_text.h"

#include <algorithm>
#include <utility>

#include "document/utf8.h"
#include "text/text_stretches.h"

namespace tl::atk {

// Counts the member, since the parameter is already moved from; text_ must stay declared before
// characters_.
StaticText::StaticText(std::string text) : text_(std::move(text)), characters_(utf8::char_count(text_)) {}

std::size_t StaticText::byte_of(std::size_t index) const { return utf8::byte_offset(text_, std::min(index, characters_)); }

std::string StaticText::text(access::CharSpan span) const {
  // A reversed span reads as empty: {5, 2} becomes 5 to 5, so e - b cannot wrap.
  const std::size_t b = byte_of(span.begin), e = byte_of(std::max(span.begin, span.end));
  return text_.substr(b, e - b);
}

access::CharSpan StaticText::around(std::size_t offset, access::Boundary boundary) const {
  using B = access::Boundary;
  using S = editor::Stretch;
  // Indexed by the Boundary's number, so the order here must follow that enum; values past LineEnd
  // fall back to Character.
  const S kinds[] = {S::Character, S::WordStart, S::WordEnd, S::SentenceStart, S::SentenceEnd, S::LineStart, S::LineEnd};
  const S kind = kinds[static_cast<int>(boundary) <= static_cast<int>(B::LineEnd) ? static_cast<int>(boundary) : 0];
  const ByteRange r = editor::stretch_around(text_, ByteOffset{byte_of(offset)}, kind);
  return access::CharSpan{utf8::char_index(text_, r.begin.value), utf8::char_index(text_, r.end.value)};
}

std::optional<access::CharSpan> StaticText::find(std::string_view part) const {
  if (part.empty()) return std::nullopt;
  const std::size_t at = text_.find(part);
  if (at == std::string::npos) return std::nullopt;
  // The match is a byte position: "b" in "éb" is at byte 2 but character 1.
  const std::size_t begin = utf8::char_index(text_, at);
  return access::CharSpan{begin, begin + utf8::char_count(part)};
}

}  // namespace tl::atk
