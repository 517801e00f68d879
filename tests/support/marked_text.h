#pragma once
// Text with a selection, written the way the tests read: the selected part
// between two marks.
//
//   "a ⟨word⟩ b"   the anchor at ⟨ and the cursor at ⟩: a forward selection
//   "a ⟩word⟨ b"   the cursor at ⟩ before the anchor at ⟨: a backward one
//   "ab⟨⟩c"        a caret (anchor and cursor together)
//
// So ⟨ always marks the anchor and ⟩ the cursor; each appears exactly once,
// and a caret is always written "⟨⟩". Positions count characters (Unicode
// scalar values: bytes that are not UTF-8 continuation bytes) unless bytes
// are asked for. Pure: no ImGui.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tl::test {

inline constexpr std::string_view kAnchorMark = "⟨";
inline constexpr std::string_view kCursorMark = "⟩";

enum class Unit { Chars, Bytes };

struct MarkedText {
  std::string text;
  std::size_t anchor = 0;
  std::size_t cursor = 0;
  bool operator==(const MarkedText&) const = default;
};

// The text and selection `notation` describes, or what is wrong with the notation
// (a mark missing or twice, a caret written "⟩⟨").
struct ParsedMarks {
  std::optional<MarkedText> value;
  std::string error;
};
ParsedMarks parse_marked(std::string_view notation, Unit unit = Unit::Chars);

// For tests: the parsed text, or a test failure naming the bad notation and
// an empty text with a caret at 0 (never a crash).
MarkedText marked(std::string_view notation, Unit unit = Unit::Chars);

// `text` with the marks put in. A position past the end is written out
// after the text instead, so that it can never equal a well-formed expectation.
std::string render_marked(std::string_view text, std::size_t anchor, std::size_t cursor, Unit unit = Unit::Chars);
inline std::string render_marked(const MarkedText& m, Unit unit = Unit::Chars) {
  return render_marked(m.text, m.anchor, m.cursor, unit);
}

}  // namespace tl::test
