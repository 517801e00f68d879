#include "text/line_wrap.h"

#include <algorithm>

#include "text/char_steps.h"

namespace tl::editor {

RowEnd wrap_row(std::string_view line, std::size_t row_start, const TextMeasure& m, float width) {
  constexpr std::size_t none = static_cast<std::size_t>(-1);
  std::size_t word_start = none;  // where the current word began after a space (a break opportunity)
  float x = 0;
  bool after_space = false;
  std::size_t one_by_one_until = 0;  // a word that did not fit whole goes character by character
  std::size_t read = row_start;      // bytes looked at end here
  auto word_byte = [](unsigned char b) { return b > 0x20 && b < 0x7F; };
  for (std::size_t i = row_start; i < line.size();) {
    const std::size_t at = i;
    const unsigned char b = static_cast<unsigned char>(line[i]);
    if (m.uniform_ascii > 0 && i >= one_by_one_until && word_byte(b)) {
      // A run of ASCII word characters in a fixed-pitch font: place it whole
      // when it fits, as most words do. The run is looked at only as far as
      // the row could hold it, so that a word of megabytes is not read again
      // for each of its rows.
      const float room = std::max(0.0f, (width - x) / m.uniform_ascii);
      const std::size_t cap = room < static_cast<float>(line.size() - i) ? i + static_cast<std::size_t>(room) + 2 : line.size();
      std::size_t j = i + 1;
      while (j < cap && word_byte(static_cast<unsigned char>(line[j]))) ++j;
      read = std::max(read, std::min(line.size(), j + 1));
      const bool whole = j == line.size() || !word_byte(static_cast<unsigned char>(line[j]));
      const float run = m.uniform_ascii * static_cast<float>(j - i);
      if (whole && x + run <= width) {
        if (after_space) word_start = i;
        after_space = false;
        x += run;
        i = j;
        continue;
      }
      one_by_one_until = j;
    }
    char32_t cp;
    if (b < 0x80) {
      cp = b;
      ++i;
    } else {
      cp = char_at(line, i);
      i = next_char(line, i);
    }
    read = std::max(read, i);
    // A carriage return takes no room and hangs like a space.
    const bool space = cp == ' ' || cp == '\t' || cp == '\r';
    if (!space && after_space) word_start = at;
    after_space = space;
    const float adv = m.advance(cp, x);
    // The first character of a row always stays on it, however wide.
    if (!space && x + adv > width && at > row_start) {
      // Carry the word to the next row, or, when it began the row (a word
      // longer than the row), cut it here.
      return {word_start != none && word_start > row_start ? word_start : at, read};
    }
    x += adv;
  }
  return {line.size(), read};
}

namespace {

// Whether the whole line fits for certain, without measuring it.
bool fits_unmeasured(std::string_view line, const TextMeasure& m, float width) {
  // Most lines of a document are short: no measuring needed when even the
  // widest glyph for every byte would fit (a character has at least one byte).
  const float bytes = static_cast<float>(line.size());
  const float narrow = std::max(m.widest_printable, m.widest_two_byte / 2);
  if (bytes * narrow <= width && is_narrow_text(line)) return true;
  return m.widest_any > 0 && bytes * m.widest_any <= width && line.find('\t') == std::string_view::npos;
}

}  // namespace

std::size_t wrap_line(std::string_view line, const TextMeasure& m, float width,
                      std::vector<std::uint32_t>* row_starts) {
  if (row_starts) row_starts->clear();
  if (width <= 0 || fits_unmeasured(line, m, width)) return 1;
  std::size_t rows = 1;
  for (std::size_t start = wrap_row(line, 0, m, width).next; start < line.size();
       start = wrap_row(line, start, m, width).next) {
    ++rows;
    if (row_starts) row_starts->push_back(static_cast<std::uint32_t>(start));
  }
  return rows;
}


void rewrap_after_edit(std::string_view line, const TextMeasure& m, float width, LineEdit edit,
                       std::vector<std::uint32_t>& row_starts) {
  if (width <= 0 || fits_unmeasured(line, m, width) || edit.pos + edit.inserted > line.size()) {
    wrap_line(line, m, width, &row_starts);
    return;
  }
  std::vector<std::uint32_t>& old = row_starts;
  const auto start_of = [&](std::size_t row) -> std::size_t { return row == 0 ? 0 : old[row - 1]; };
  // A row stays as it was when it looked only at bytes before the edit. The
  // row holding the edit is laid out again, and so is the one before it when
  // it looked as far as the edit (a word it carried over could fit on it
  // now). Each row looks further than the one before it, so two rows that
  // kept before the edit vouch for all the rows before them; two, not one,
  // because sums of widths rounded differently could make a row end a
  // character early.
  const std::size_t holding = static_cast<std::size_t>(std::upper_bound(old.begin(), old.end(), edit.pos) - old.begin());
  const auto looks_at_edit = [&](std::size_t row) { return wrap_row(line, start_of(row), m, width).read > edit.pos; };
  std::size_t from_row = holding;
  while (from_row > 0 && (looks_at_edit(from_row - 1) || (from_row > 1 && looks_at_edit(from_row - 2)))) --from_row;

  // Rows again from there, until one starts past the edit where one started
  // before (moved by the edit's length): from there on the text and so the
  // rows are the same.
  std::vector<std::uint32_t> fresh;
  const std::size_t edit_end = edit.pos + edit.inserted;
  auto tail = std::lower_bound(old.begin(), old.end(), static_cast<std::uint32_t>(edit.pos + edit.removed));
  bool met = false;
  for (std::size_t s = wrap_row(line, start_of(from_row), m, width).next; s < line.size();
       s = wrap_row(line, s, m, width).next) {
    if (s >= edit_end) {
      const std::size_t was = s - edit.inserted + edit.removed;
      while (tail != old.end() && *tail < was) ++tail;
      if (tail != old.end() && *tail == was) {
        met = true;
        break;
      }
    }
    fresh.push_back(static_cast<std::uint32_t>(s));
  }
  std::vector<std::uint32_t> rows;
  const std::size_t kept = from_row;  // row starts 1..from_row, that is old[0, from_row)
  rows.reserve(kept + fresh.size() + (met ? static_cast<std::size_t>(old.end() - tail) : 0));
  rows.insert(rows.end(), old.begin(), old.begin() + static_cast<std::ptrdiff_t>(kept));
  rows.insert(rows.end(), fresh.begin(), fresh.end());
  if (met)
    for (auto it = tail; it != old.end(); ++it)
      rows.push_back(static_cast<std::uint32_t>(*it - edit.removed + edit.inserted));
  row_starts = std::move(rows);
}

}  // namespace tl::editor
