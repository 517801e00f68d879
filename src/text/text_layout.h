#pragma once
// The text as rows on screen: the line index plus the wrap width and glyph
// widths it was counted with, and the row breaks of the lines that were
// looked at since the last change. Maps byte offsets to (row, x) and back.
// Everything here is pure; the widget hands in the widths of its font.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "text/line_index.h"
#include "text/text_measure.h"

namespace tl::editor {

class TextLayout {
 public:
  // A row on screen: bytes [begin, end) of the text, without the line break
  // (and without the carriage return of a "\r\n"). `last` tells whether it is
  // the last row of its line, and so whether `end` is the line's end.
  struct Row {
    std::size_t line = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool last = true;
  };
  // A caret on screen. A caret at a wrap point shows at the end of the row
  // before when `at_row_end` is set, else at the start of the next row.
  struct Place {
    std::size_t row = 0;
    float x = 0;
  };
  struct Hit {
    std::size_t offset = 0;
    bool at_row_end = false;
  };

  // Takes the widths and the wrap width (0: no wrapping) to use from now on.
  // Returns true when they differ from the ones the rows were counted with;
  // the next sync() counts the rows again.
  bool configure(const TextMeasure& measure, float wrap_width);

  // Brings the index up to date with `text` when it was never built, when the
  // settings changed or when the text's size is not the one expected. Returns
  // true when it had to rebuild.
  bool sync(std::string_view text);
  void rebuild(std::string_view text);
  // The same, starting from an index of the same text's lines (the text
  // buffer's): only the rows are counted.
  void rebuild(std::string_view text, const LineIndex& lines);
  // `text` has just had `removed` bytes at `pos` replaced by `inserted` bytes.
  // In a long line whose rows were looked at, only the rows around the edit
  // are laid out again.
  void edited(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted);

  const LineIndex& index() const { return index_; }
  std::size_t row_count() const { return index_.row_count(); }
  const TextMeasure& measure() const { return measure_; }
  float wrap_width() const { return wrap_width_; }

  Row row(std::string_view text, std::size_t row);
  Place place(std::string_view text, std::size_t offset, bool at_row_end);
  Hit hit(std::string_view text, std::size_t row, float x);
  // x of `offset` inside `r` (offsets outside the row are clamped to it).
  float x_in_row(std::string_view text, const Row& r, std::size_t offset) const;

  // Wraps `line` again and corrects its row count when it changed (the glyph
  // widths of characters baked since it was counted). Returns true if it did.
  bool refresh_line(std::string_view text, std::size_t line);
  // Forgets the row breaks looked up so far (the glyph widths changed).
  void forget_breaks() { breaks_.clear(); }

  // Width of the widest line; counted on demand (for unwrapped text only).
  float widest_line(std::string_view text);

 private:
  std::uint32_t count_rows(std::string_view line, bool narrow) const;
  bool rewrap_in_line(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted);
  const std::vector<std::uint32_t>& breaks(std::string_view text, std::size_t line);
  std::string_view line_content(std::string_view text, std::size_t line) const;

  LineIndex index_;
  TextMeasure measure_;
  float wrap_width_ = 0;
  bool built_ = false;
  bool recount_ = false;
  // Row starts (offsets inside the line) of lines looked at since the last
  // change; bounded, and cleared by every edit that is not inside one long line.
  std::unordered_map<std::size_t, std::vector<std::uint32_t>> breaks_;
  float widest_ = -1;  // below zero: not known
};

}  // namespace tl::editor
