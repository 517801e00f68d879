#pragma once
// Where every line of the text starts, in bytes, characters and wrapped rows.
// Lines are held in blocks of a few hundred with running totals per block, so
// finding the line at a byte, a character or a row costs a binary search over
// the blocks plus a walk inside one, and an edit touches only the lines it
// changed (and the block totals after them) — never the whole text.
//
// A line is what lies between two line feeds; every line but the last holds
// its line feed. A text with n line feeds has n + 1 lines (the last may be
// empty).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "document/text_units.h"

namespace tl::editor {

class LineIndex {
 public:
  // Twelve bytes: a document has a line for every few dozen bytes, and it
  // is held twice (the text's and the layout's).
  struct Line {
    static constexpr std::uint32_t kMaxRows = (1u << 31) - 1;
    std::uint32_t bytes = 0;  // with the line feed, if any
    std::uint32_t chars = 0;  // with the line feed, if any
    std::uint32_t rows : 31 = 1;  // wrapped rows on screen (at least 1, at most kMaxRows)
    // Only printable ASCII and two-byte characters (is_narrow_text): kept so
    // that a new wrap width can settle short lines without reading them.
    std::uint32_t narrow : 1 = 1;
  };
  // Number of rows a line takes; it gets the line without its line feed and
  // whether that text is narrow.
  using RowCounter = std::function<std::uint32_t(std::string_view line, bool narrow)>;

  LineIndex();

  void build(std::string_view text, const RowCounter& rows);
  // `text` has just had `removed` bytes at `pos` replaced by `inserted` bytes;
  // the lines around the change are measured again.
  void update(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted,
              const RowCounter& rows);
  // Counts every line's rows again (the wrap width or the font changed).
  void recount_rows(std::string_view text, const RowCounter& rows);
  void set_rows(std::size_t line, std::uint32_t rows);

  std::size_t line_count() const { return line_base_.back(); }
  std::size_t byte_count() const { return byte_base_.back(); }
  std::size_t char_count() const { return char_base_.back(); }
  std::size_t row_count() const { return row_base_.back(); }

  Line line(std::size_t line) const;

  // Lookups in any of the three units: Unit is ByteOffset, CharIndex or
  // RowNumber.
  //
  // Where `line` starts (past the last line: the end of the text).
  template <class Unit>
  Unit start(std::size_t line) const;
  // The line holding position `at`, and how far into it `at` lies, in the
  // same unit. A position at or past the end is in the last line (its last
  // row, for rows).
  struct Found {
    std::size_t line = 0;
    std::size_t inside = 0;
  };
  template <class Unit>
  Found find(Unit at) const;
  // Just the line of `at`.
  template <class Unit>
  std::size_t line_at(Unit at) const {
    return find(at).line;
  }

 private:
  struct Block {
    std::vector<Line> lines;
    std::size_t bytes = 0, chars = 0, rows = 0;
  };
  struct Locus {
    std::size_t block;
    std::size_t index;  // inside the block
  };
  Locus locate_line(std::size_t line) const;
  template <class Unit>
  struct Measure;  // which totals and which field of a Line a unit reads
  void replace_lines(std::size_t first, std::size_t last, std::vector<Line> lines);
  void total(Block& b);
  void rebase(std::size_t from_block);

  std::vector<Block> blocks_;
  // Totals of all blocks before block i; one more entry than there are blocks,
  // the last being the grand total.
  std::vector<std::size_t> byte_base_, char_base_, row_base_, line_base_;
};

}  // namespace tl::editor
