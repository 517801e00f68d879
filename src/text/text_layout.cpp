/*
 * Turns the document's lines into screen rows and maps byte offsets to rows and x positions and
 * back. The index holds a row count per line for the whole text, while the exact row starts of a
 * line are worked out when it is looked at and then kept by line number. row, place and hit
 * combine the two, so they need the same text the index was last brought up to date with. New
 * settings only mark the counts as stale, and sync, edited or a rebuild counts them again.
 */
#include "text/text_layout.h"

#include <algorithm>

#include "text/char_steps.h"
#include "text/line_wrap.h"

namespace tl::editor {
namespace {
// Lines whose row breaks are kept between edits; enough for several screens.
constexpr std::size_t kMaxCachedLines = 2048;
// Lines at least this long are wrapped again only around an edit; shorter
// ones are wrapped whole, as quickly.
constexpr std::size_t kLongLine = 16 * 1024;
}  // namespace

bool TextLayout::configure(const TextMeasure& measure, float wrap_width) {
  if (wrap_width < 0) wrap_width = 0;
  if (built_ && measure.same_as(measure_) && wrap_width == wrap_width_) {
    // The same widths, perhaps from a font of a new atlas: the rows stand,
    // and the widths are read from the font that is alive now.
    measure_ = measure;
    return false;
  }
  measure_ = measure;
  wrap_width_ = wrap_width;
  // The text is not at hand here, so the counting is left to the next sync or edited.
  recount_ = true;
  breaks_.clear();
  widest_ = -1;
  return true;
}

// For narrow text the byte length bounds the width: a two-byte character spreads its width over
// two bytes. With widths 8 and 12 a byte takes at most 8, so 100 bytes fit a wrap width of 800
// without measuring a single character.
std::uint32_t TextLayout::count_rows(std::string_view line, bool narrow) const {
  if (wrap_width_ <= 0) return 1;
  const float per_byte = std::max(measure_.widest_printable, measure_.widest_two_byte / 2);
  if (narrow && static_cast<float>(line.size()) * per_byte <= wrap_width_) return 1;
  return static_cast<std::uint32_t>(wrap_line(line, measure_, wrap_width_, nullptr));
}

void TextLayout::rebuild(std::string_view text) {
  index_.build(text, [this](std::string_view line, bool narrow) { return count_rows(line, narrow); });
  built_ = true;
  recount_ = false;
  breaks_.clear();
  widest_ = -1;
}

void TextLayout::rebuild(std::string_view text, const LineIndex& lines) {
  index_ = lines;
  index_.recount_rows(text, [this](std::string_view line, bool narrow) { return count_rows(line, narrow); });
  built_ = true;
  recount_ = false;
  breaks_.clear();
  widest_ = -1;
}

// Only the size is compared, so an edit that keeps the size has to be reported through edited.
// Recounting rows returns false, although row numbers may have moved.
bool TextLayout::sync(std::string_view text) {
  if (!built_ || index_.byte_count() != text.size()) {
    rebuild(text);
    return true;
  }
  if (recount_) {
    index_.recount_rows(text, [this](std::string_view line, bool narrow) { return count_rows(line, narrow); });
    recount_ = false;
  }
  return false;
}

void TextLayout::edited(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted) {
  // With a recount pending, updating just the edited lines would mix rows counted at the old and
  // the new width.
  if (!built_ || recount_) {
    rebuild(text);
    return;
  }
  widest_ = -1;
  // Tried before the index is updated, because it needs the old line bounds and the row starts
  // still kept for the line. The general path drops all row starts, since added or removed lines
  // shift the numbers they are kept under.
  if (rewrap_in_line(text, pos, removed, inserted)) return;
  index_.update(text, pos, removed, inserted, [this](std::string_view line, bool narrow) { return count_rows(line, narrow); });
  breaks_.clear();
}

bool TextLayout::rewrap_in_line(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted) {
  // Only an edit inside one long line whose rows are known, that leaves its
  // line breaks alone: the other lines keep their numbers and their rows.
  if (wrap_width_ <= 0 || inserted > text.size() || index_.byte_count() != text.size() - inserted + removed) return false;
  const std::size_t line = index_.line_at(ByteOffset{pos});
  const auto known = breaks_.find(line);
  if (known == breaks_.end()) return false;
  const std::size_t start = index_.start<ByteOffset>(line).value;
  const bool has_break = line + 1 < index_.line_count();
  // A line's byte count includes its line feed, which the last line does not have.
  const std::size_t old_length = index_.line(line).bytes - (has_break ? 1 : 0);
  // Removing the line feed itself is refused here: with start 100 and length 20000 it lies at
  // 20100, and 20101 is past the end.
  if (old_length < kLongLine || pos < start || pos + removed > start + old_length) return false;
  if (text.substr(pos, inserted).find('\n') != std::string_view::npos) return false;

  const std::string_view content = text.substr(start, old_length - removed + inserted);
  // Corrects the kept row starts in place, so they stay valid for the edited text.
  rewrap_after_edit(content, measure_, wrap_width_, LineEdit{pos - start, removed, inserted}, known->second);
  const auto rows = static_cast<std::uint32_t>(known->second.size() + 1);
  // The line index counts the line's bytes and characters again; its rows
  // are the ones just found.
  index_.update(text, pos, removed, inserted, [&](std::string_view l, bool narrow) {
    // The index may ask about other lines too, so the edited one is recognised by its place in
    // memory and its size.
    return l.data() == content.data() && l.size() == content.size() ? rows : count_rows(l, narrow);
  });
  return true;
}

// Drops the line feed but keeps a carriage return, which row deals with.
std::string_view TextLayout::line_content(std::string_view text, std::size_t line) const {
  std::size_t start = std::min(index_.start<ByteOffset>(line).value, text.size());
  std::string_view content = text.substr(start, index_.line(line).bytes);
  if (!content.empty() && content.back() == '\n') content.remove_suffix(1);
  return content;
}

// An empty list stands for a line of one row. The reference lasts until the kept breaks are
// cleared, which a call for another line can do when the limit is reached.
const std::vector<std::uint32_t>& TextLayout::breaks(std::string_view text, std::size_t line) {
  auto it = breaks_.find(line);
  if (it != breaks_.end()) return it->second;
  if (breaks_.size() >= kMaxCachedLines) breaks_.clear();
  std::vector<std::uint32_t> starts;
  wrap_line(line_content(text, line), measure_, wrap_width_, &starts);
  return breaks_.emplace(line, std::move(starts)).first->second;
}

bool TextLayout::refresh_line(std::string_view text, std::size_t line) {
  if (line >= index_.line_count()) return false;
  // Kept breaks are reused here, so after a change of glyph widths forget_breaks has to come
  // first.
  std::uint32_t rows = static_cast<std::uint32_t>(breaks(text, line).size() + 1);
  if (rows == index_.line(line).rows) return false;
  index_.set_rows(line, rows);
  return true;
}

TextLayout::Row TextLayout::row(std::string_view text, std::size_t row) {
  auto [line, k] = index_.find(RowNumber{row});
  const std::size_t start = std::min(index_.start<ByteOffset>(line).value, text.size());
  std::string_view content = line_content(text, line);
  const auto& br = breaks(text, line);
  // The index may count more rows than the line wraps to now, and an unclamped k would read past
  // the list.
  k = std::min(k, br.size());
  Row r;
  r.line = line;
  // With a line at 100 and row starts 40 and 75, row 1 covers 140 to 175 and row 2 runs from 175
  // to the line's end.
  r.begin = start + (k == 0 ? 0 : br[k - 1]);
  r.last = k == br.size();
  if (r.last) {
    std::size_t end = content.size();
    // A "\r\n" ends the line as a whole: the caret goes before it.
    if (end > 0 && content[end - 1] == '\r' && start + end < text.size() && text[start + end] == '\n') --end;
    // Stepping back over the carriage return must not put the end before the row's own start.
    r.end = std::max(start + end, r.begin);
  } else {
    r.end = start + br[k];
  }
  return r;
}

// Measuring begins at the row's start, so tab stops count from there and not from the line's
// start.
float TextLayout::x_in_row(std::string_view text, const Row& r, std::size_t offset) const {
  offset = std::clamp(offset, r.begin, r.end);
  return measure_width(text.substr(r.begin, offset - r.begin), measure_);
}

TextLayout::Place TextLayout::place(std::string_view text, std::size_t offset, bool at_row_end) {
  offset = std::min(offset, text.size());
  const std::size_t line = index_.line_at(ByteOffset{offset});
  const std::size_t start = index_.start<ByteOffset>(line).value;
  const auto& br = breaks(text, line);
  const std::size_t rel = offset - std::min(offset, start);
  // Counts the row starts at or before the offset. With starts 40 and 75, offset 39 gives row 0
  // and offset 40 gives row 1, or row 0 again when the caret belongs at the row's end.
  std::size_t k = static_cast<std::size_t>(std::upper_bound(br.begin(), br.end(), rel) - br.begin());
  if (at_row_end && k > 0 && br[k - 1] == rel) --k;
  Place p;
  p.row = index_.start<RowNumber>(line).value + k;
  p.x = x_in_row(text, row(text, p.row), offset);
  return p;
}

TextLayout::Hit TextLayout::hit(std::string_view text, std::size_t row_number, float x) {
  const Row r = row(text, row_number);
  float cur = 0;
  for (std::size_t pos = r.begin; pos < r.end;) {
    const unsigned char b = static_cast<unsigned char>(text[pos]);
    const char32_t cp = b < 0x80 ? b : char_at(text, pos);
    const float adv = measure_.advance(cp, cur);
    // The left half of a character gives the offset before it, the right half the one after: for a
    // width of 10 starting at 20, x = 24 stays before and x = 26 moves on.
    if (x < cur + adv / 2) return {pos, false};
    cur += adv;
    pos = b < 0x80 ? pos + 1 : next_char(text, pos);
  }
  // The end of a wrapped row is the same offset as the next row's start, so the flag keeps the
  // caret on the row that was hit.
  return {r.end, !r.last};
}

float TextLayout::widest_line(std::string_view text) {
  if (widest_ >= 0) return widest_;
  float widest = 0;
  // Running up to and including the text's size also covers an empty last line; the step past the
  // end then stops the loop.
  for (std::size_t at = 0; at <= text.size();) {
    std::size_t nl = text.find('\n', at);
    if (nl == std::string_view::npos) nl = text.size();
    widest = std::max(widest, measure_width(text.substr(at, nl - at), measure_));
    at = nl + 1;
  }
  widest_ = widest;
  return widest;
}

}  // namespace tl::editor
