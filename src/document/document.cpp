/*
 * Derives what is shown about a document: its name, its counts as text and the caret's line and
 * column. Counting is left to text_counts, while cursor_position walks the text itself, first in
 * blocks, then byte by byte.
 */
#include "document/document.h"

#include <charconv>
#include <cstdint>

#include "document/byte_lanes.h"
#include "document/path_parts.h"
#include "document/text_counts.h"
#include "document/utf8.h"

namespace tl {

std::string display_name(const Document& doc) {
  if (doc.path) {
    if (auto name = path::file_name(*doc.path)) return utf8::lossy(*name);
  }
  return "Sem título";
}

TextStats stats(std::string_view text) {
#if defined(__SSE2__)
  return text_counts::sixteen_at_a_time(text);
#else
  return text_counts::eight_at_a_time(text);
#endif
}

std::string format_stats(const TextStats& s) {
  // put_text does not check for room: three 64-bit counts of up to 20 digits and 35 bytes of UTF-8
  // text make 95, within the 160.
  char buf[160];
  char* end = buf + sizeof buf;
  char* q = buf;
  auto put_number = [&](std::size_t v) { q = std::to_chars(q, end, v).ptr; };
  auto put_text = [&](std::string_view t) {
    t.copy(q, t.size());
    q += t.size();
  };
  put_number(s.words);
  put_text(" palavras · ");
  put_number(s.chars);
  put_text(" caracteres · ");
  put_number(s.lines);
  put_text(" linhas");
  return std::string(buf, q);
}

CaretPosition cursor_position(std::string_view text, std::size_t char_index) {
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t i = 0, chars = 0, line = 1, column_chars = 0;
  // Whole blocks of eight bytes that lie before the caret.
  for (; i + lanes::width <= size; i += lanes::width) {
    std::uint64_t w = lanes::load(p + i);
    std::uint64_t leads = ~lanes::continuation_bytes(w) & lanes::high;
    std::size_t k = lanes::count(leads);
    // A block that would pass the caret is left to the byte loop: for index 10 in ASCII text, the
    // first block brings chars to 8 and the second would make 16.
    if (chars + k > char_index) break;
    chars += k;
    std::uint64_t lf = lanes::bytes_equal(w, '\n');
    if (lf) {
      line += lanes::count(lf);
      // Only characters after the block's last line feed count: in "ab\ncdefg" it is lane 2,
      // leaving 5, so column 6.
      column_chars = lanes::count(leads & lanes::lanes_after(lanes::last_lane(lf)));
    } else {
      column_chars += k;
    }
  }
  for (; i < size; ++i) {
    unsigned char b = static_cast<unsigned char>(p[i]);
    if (utf8::is_continuation(b)) continue;
    if (chars == char_index) break;
    ++chars;
    if (b == '\n') {
      ++line;
      column_chars = 0;
    } else {
      ++column_chars;
    }
  }
  return {line, column_chars + 1};
}

}  // namespace tl
