#include "text/line_index.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "document/utf8.h"
#include "text/text_measure.h"

namespace tl::editor {
namespace {

// Blocks hold kBlockLines lines when built; an edit splits a block that grew
// past kMaxBlockLines and joins one that shrank below kMinBlockLines to a
// neighbour, so the number of blocks stays near lines / kBlockLines.
constexpr std::size_t kBlockLines = 256;
constexpr std::size_t kMaxBlockLines = 2 * kBlockLines;
constexpr std::size_t kMinBlockLines = kBlockLines / 4;

// Caps a size that does not fit in 32 bits, where a plain cast would wrap round to a small number.
std::uint32_t clamp32(std::size_t n) {
  return n > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(n);
}

// Rows a line takes as its record holds them: at least one, at most kMaxRows.
std::uint32_t stored_rows(std::uint32_t rows) { return std::clamp<std::uint32_t>(rows, 1, LineIndex::Line::kMaxRows); }

static_assert(sizeof(LineIndex::Line) == 12);

// Splits text[begin, end) into lines. When the range runs to the end of the
// text, the piece after its last line feed is a line too (possibly empty).
void parse_lines(std::string_view text, std::size_t begin, std::size_t end, bool to_text_end,
                 const LineIndex::RowCounter& rows, std::vector<LineIndex::Line>& out) {
  const char* base = text.data();
  std::size_t at = begin;
  while (at < end) {
    const void* nl = std::memchr(base + at, '\n', end - at);
    if (!nl) break;
    std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(nl) - base);
    std::string_view content = text.substr(at, stop - at);
    LineIndex::Line line;
    line.bytes = clamp32(stop + 1 - at);
    line.chars = clamp32(utf8::char_count(content) + 1);
    line.narrow = is_narrow_text(content) ? 1 : 0;
    line.rows = stored_rows(rows(content, line.narrow != 0));
    out.push_back(line);
    at = stop + 1;
  }
  if (at < end || to_text_end) {
    std::string_view content = text.substr(at, end - at);
    LineIndex::Line line;
    line.bytes = clamp32(content.size());
    line.chars = clamp32(utf8::char_count(content));
    line.narrow = is_narrow_text(content) ? 1 : 0;
    line.rows = stored_rows(rows(content, line.narrow != 0));
    out.push_back(line);
  }
}

}  // namespace

// Starts as an empty text: one block holding one empty line of one row. find relies on there being
// a line, since it computes line_count() - 1.
LineIndex::LineIndex() {
  blocks_.push_back(Block{{Line{}}, 0, 0, 1});
  rebase(0);
}

void LineIndex::total(Block& b) {
  b.bytes = b.chars = b.rows = 0;
  for (const Line& l : b.lines) {
    b.bytes += l.bytes;
    b.chars += l.chars;
    b.rows += l.rows;
  }
}

// Recomputes the sums after `from_block`; the entry at `from_block` itself must already be right.
// Blocks of 300 and 200 bytes give byte bases 0, 300, 500.
void LineIndex::rebase(std::size_t from_block) {
  const std::size_t n = blocks_.size();
  // The resize also drops entries left over when there are fewer blocks than before.
  for (auto* base : {&byte_base_, &char_base_, &row_base_, &line_base_}) base->resize(n + 1);
  if (from_block == 0) byte_base_[0] = char_base_[0] = row_base_[0] = line_base_[0] = 0;
  for (std::size_t b = from_block; b < n; ++b) {
    byte_base_[b + 1] = byte_base_[b] + blocks_[b].bytes;
    char_base_[b + 1] = char_base_[b] + blocks_[b].chars;
    row_base_[b + 1] = row_base_[b] + blocks_[b].rows;
    line_base_[b + 1] = line_base_[b] + blocks_[b].lines.size();
  }
}

void LineIndex::build(std::string_view text, const RowCounter& rows) {
  std::vector<Line> lines;
  // Reading to the text's end yields at least one line even for empty text, so blocks_ never ends
  // up empty.
  parse_lines(text, 0, text.size(), true, rows, lines);
  blocks_.clear();
  for (std::size_t i = 0; i < lines.size(); i += kBlockLines) {
    Block b;
    b.lines.assign(lines.begin() + static_cast<std::ptrdiff_t>(i),
                   lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), i + kBlockLines)));
    total(b);
    blocks_.push_back(std::move(b));
  }
  rebase(0);
}

void LineIndex::recount_rows(std::string_view text, const RowCounter& rows) {
  // Every line but the last ends in a line feed; the text itself is only read
  // by the counter, for the lines it has to measure.
  std::size_t at = 0;
  const std::size_t last_block = blocks_.size() - 1;
  for (std::size_t bi = 0; bi < blocks_.size(); ++bi) {
    Block& b = blocks_[bi];
    for (std::size_t li = 0; li < b.lines.size(); ++li) {
      Line& l = b.lines[li];
      const bool last = bi == last_block && li + 1 == b.lines.size();
      const std::size_t from = std::min(at, text.size());
      const std::size_t len = std::min<std::size_t>(l.bytes - (last || l.bytes == 0 ? 0 : 1), text.size() - from);
      l.rows = stored_rows(rows(text.substr(from, len), l.narrow != 0));
      at += l.bytes;
    }
    total(b);
  }
  rebase(0);
}

void LineIndex::set_rows(std::size_t line, std::uint32_t rows) {
  if (line >= line_count()) return;
  Locus at = locate_line(line);
  Block& b = blocks_[at.block];
  Line& l = b.lines[at.index];
  rows = stored_rows(rows);
  b.rows = b.rows - l.rows + rows;
  l.rows = rows;
  rebase(at.block);
}

LineIndex::Locus LineIndex::locate_line(std::size_t line) const {
  auto it = std::upper_bound(line_base_.begin(), line_base_.end() - 1, line);
  std::size_t block = static_cast<std::size_t>(it - line_base_.begin()) - 1;
  return {block, line - line_base_[block]};
}

LineIndex::Line LineIndex::line(std::size_t line) const {
  // A line out of range reads as an empty one with one row.
  if (line >= line_count()) return {};
  Locus at = locate_line(line);
  return blocks_[at.block].lines[at.index];
}

// A unit's running totals per block and its size in a line.
template <>
struct LineIndex::Measure<ByteOffset> {
  static const std::vector<std::size_t>& base(const LineIndex& x) { return x.byte_base_; }
  static std::size_t size(const Line& l) { return l.bytes; }
};
template <>
struct LineIndex::Measure<CharIndex> {
  static const std::vector<std::size_t>& base(const LineIndex& x) { return x.char_base_; }
  static std::size_t size(const Line& l) { return l.chars; }
};
template <>
struct LineIndex::Measure<RowNumber> {
  static const std::vector<std::size_t>& base(const LineIndex& x) { return x.row_base_; }
  static std::size_t size(const Line& l) { return l.rows; }
};

template <class Unit>
Unit LineIndex::start(std::size_t line) const {
  using M = Measure<Unit>;
  if (line >= line_count()) return Unit{M::base(*this).back()};
  Locus at = locate_line(line);
  const std::vector<Line>& lines = blocks_[at.block].lines;
  // From whichever end of the block is nearer: the next block's total less
  // the lines from `line` on, or this block's plus the lines before it.
  if (at.index > lines.size() / 2) {
    std::size_t value = M::base(*this)[at.block + 1];
    for (std::size_t i = at.index; i < lines.size(); ++i) value -= M::size(lines[i]);
    return Unit{value};
  }
  std::size_t value = M::base(*this)[at.block];
  for (std::size_t i = 0; i < at.index; ++i) value += M::size(lines[i]);
  return Unit{value};
}

template <class Unit>
LineIndex::Found LineIndex::find(Unit at) const {
  using M = Measure<Unit>;
  const auto& base = M::base(*this);
  const std::size_t value = at.value;
  if (value >= base.back()) {
    // Past the end: the end of the last line (its last row, for rows).
    const std::size_t last = line_count() - 1;
    const std::size_t size = M::size(line(last));
    // A caret may stand after the last character, but there is no row after the last: in "ab" on
    // one row, byte 2 gives {0, 2} and row 5 gives {0, 0}.
    if constexpr (std::is_same_v<Unit, RowNumber>) return {last, size - 1};
    return {last, size};
  }
  // The last block whose running total does not pass `value`; only the final
  // block can be empty in bytes or characters (a lone empty last line), and
  // `value` is below the grand total here, so that block is never chosen.
  auto it = std::upper_bound(base.begin(), base.end() - 1, value);
  std::size_t block = static_cast<std::size_t>(it - base.begin()) - 1;
  std::size_t acc = base[block];
  const auto& lines = blocks_[block].lines;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::size_t size = M::size(lines[i]);
    if (value < acc + size) return {line_base_[block] + i, value - acc};
    acc += size;
  }
  // Reached only if a block's total disagrees with its lines.
  return {line_base_[block] + lines.size() - 1, value - (acc - M::size(lines.back()))};
}

// The template bodies live here and the header only declares them, so each unit is instantiated
// for other files to link against.
template ByteOffset LineIndex::start<ByteOffset>(std::size_t) const;
template CharIndex LineIndex::start<CharIndex>(std::size_t) const;
template RowNumber LineIndex::start<RowNumber>(std::size_t) const;
template LineIndex::Found LineIndex::find<ByteOffset>(ByteOffset) const;
template LineIndex::Found LineIndex::find<CharIndex>(CharIndex) const;
template LineIndex::Found LineIndex::find<RowNumber>(RowNumber) const;

// `text` is already the new text while the index still describes the old one, so lines are looked
// up by old offsets until replace_lines runs.
void LineIndex::update(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted,
                       const RowCounter& rows) {
  const std::size_t old_size = byte_count();
  if (pos > old_size) pos = old_size;
  // Compared by subtraction, so a huge `removed` cannot overflow a sum.
  if (removed > old_size - pos) removed = old_size - pos;
  const std::size_t first = line_at(ByteOffset{pos});
  // The line just after the removed bytes is included because it may now be joined to the first.
  // Removing the line feed of "ab\ncd" gives first 0 and last 1, read again as the single line
  // "abcd".
  const std::size_t last = line_at(ByteOffset{pos + removed});
  const std::size_t start = this->start<ByteOffset>(first).value;
  const bool to_text_end = last + 1 == line_count();
  const std::size_t old_end = this->start<ByteOffset>(last).value + line(last).bytes;
  const std::size_t new_end = old_end - removed + inserted;
  if (new_end > text.size() || text.size() != old_size - removed + inserted) {
    build(text, rows);  // the text does not match what we were told: start over
    return;
  }
  std::vector<Line> lines;
  parse_lines(text, start, to_text_end ? text.size() : new_end, to_text_end, rows, lines);
  replace_lines(first, last, std::move(lines));
}

// Replaces lines `first` to `last`, both included, by `lines`. Their blocks are rebuilt whole, so
// the untouched lines before and after them in those blocks are copied along.
void LineIndex::replace_lines(std::size_t first, std::size_t last, std::vector<Line> lines) {
  const Locus a = locate_line(first);
  const Locus b = locate_line(last);
  std::size_t lo = a.block, hi = b.block + 1;
  std::vector<Line> combined;
  const auto& head = blocks_[a.block].lines;
  const auto& tail = blocks_[b.block].lines;
  combined.reserve(a.index + lines.size() + (tail.size() - b.index));
  combined.insert(combined.end(), head.begin(), head.begin() + static_cast<std::ptrdiff_t>(a.index));
  combined.insert(combined.end(), lines.begin(), lines.end());
  combined.insert(combined.end(), tail.begin() + static_cast<std::ptrdiff_t>(b.index) + 1, tail.end());
  // Joins one neighbour at most, the next block if there is one. Moving `hi` or `lo` marks that
  // block for erasing too; otherwise its lines would appear twice.
  if (combined.size() < kMinBlockLines) {
    if (hi < blocks_.size()) {
      const auto& next = blocks_[hi].lines;
      combined.insert(combined.end(), next.begin(), next.end());
      ++hi;
    } else if (lo > 0) {
      const auto& prev = blocks_[lo - 1].lines;
      combined.insert(combined.begin(), prev.begin(), prev.end());
      --lo;
    }
  }
  if (combined.empty()) combined.push_back(Line{});

  std::vector<Block> fresh;
  // Rounds up: 600 lines make 3 pieces of 200, while up to 512 stay together.
  const std::size_t pieces = combined.size() <= kMaxBlockLines ? 1 : (combined.size() + kBlockLines - 1) / kBlockLines;
  for (std::size_t p = 0; p < pieces; ++p) {
    // Multiplying before dividing spreads the remainder, so piece sizes differ by at most one
    // line.
    std::size_t from = combined.size() * p / pieces, to = combined.size() * (p + 1) / pieces;
    Block blk;
    blk.lines.assign(combined.begin() + static_cast<std::ptrdiff_t>(from),
                     combined.begin() + static_cast<std::ptrdiff_t>(to));
    total(blk);
    fresh.push_back(std::move(blk));
  }
  // `head` and `tail` refer into blocks_, so erasing has to wait until their lines are copied.
  auto at = blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(lo),
                          blocks_.begin() + static_cast<std::ptrdiff_t>(hi));
  blocks_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  // Blocks before `lo` are unchanged, so the sums up to that entry still hold.
  rebase(lo);
}

}  // namespace tl::editor
