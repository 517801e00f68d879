#pragma once
// Positions in the text as types of their own where they pass from one
// module to another. The text is UTF-8: a byte offset and a character index
// part ways at the first accent, and a mix-up would go unnoticed in tests
// written in ASCII. Inside a module plain integers are fine.
#include <compare>
#include <cstddef>

namespace tl {

// Bytes from the start of the text.
struct ByteOffset {
  std::size_t value = 0;
  friend constexpr auto operator<=>(ByteOffset, ByteOffset) = default;
};

// Unicode scalar values from the start of the text.
struct CharIndex {
  std::size_t value = 0;
  friend constexpr auto operator<=>(CharIndex, CharIndex) = default;
};

// Rows on screen from the top of the text, after wrapping.
struct RowNumber {
  std::size_t value = 0;
  friend constexpr auto operator<=>(RowNumber, RowNumber) = default;
};

// A selection: the anchor stays where it began, the cursor is where the
// caret is. An anchor after the cursor is a backwards selection; equal ones
// are a caret.
template <class Position>
struct SelectionOf {
  Position anchor{}, cursor{};
  constexpr Position begin() const { return anchor < cursor ? anchor : cursor; }
  constexpr Position end() const { return anchor < cursor ? cursor : anchor; }
  constexpr bool empty() const { return anchor == cursor; }
  friend constexpr bool operator==(const SelectionOf&, const SelectionOf&) = default;
};

using ByteSelection = SelectionOf<ByteOffset>;

// A stretch of the text in bytes, [begin, end).
struct ByteRange {
  ByteOffset begin, end;
  friend constexpr bool operator==(const ByteRange&, const ByteRange&) = default;
};
using CharSelection = SelectionOf<CharIndex>;

}  // namespace tl
