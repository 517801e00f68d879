#include "document/document.h"

#include <charconv>
#include <cstdint>

#include "document/byte_lanes.h"
#include "document/path_parts.h"
#include "document/text_counts.h"
#include "document/utf8.h"

namespace tl {

bool is_dirty(const Document& doc) {
  if (doc.file_gone) return true;
  if (doc.text.size() != doc.saved_text.size()) return true;
  return doc.text.compare(doc.saved_text) != 0;
}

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
    if (chars + k > char_index) break;
    chars += k;
    std::uint64_t lf = lanes::bytes_equal(w, '\n');
    if (lf) {
      line += lanes::count(lf);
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

namespace tl {

CaretPlace locate_caret(std::string_view text, std::size_t char_index) {
  CaretPlace place;
  place.byte = utf8::byte_offset(text, char_index);
  place.index = place.byte == text.size() ? utf8::char_count(text) : char_index;
  place.position = cursor_position(text, place.index);
  return place;
}

CaretPlace move_caret(std::string_view text, const CaretPlace& from, std::size_t char_index) {
  CaretPlace place = from;
  while (place.index < char_index && place.byte < text.size()) {
    const bool line_feed = text[place.byte] == '\n';
    do {
      ++place.byte;
    } while (place.byte < text.size() && utf8::is_continuation(static_cast<unsigned char>(text[place.byte])));
    ++place.index;
    if (line_feed) {
      ++place.position.line;
      place.position.column = 1;
    } else {
      ++place.position.column;
    }
  }
  bool crossed_line_feed = false;
  while (place.index > char_index) {
    do {
      --place.byte;
    } while (place.byte > 0 && utf8::is_continuation(static_cast<unsigned char>(text[place.byte])));
    --place.index;
    if (text[place.byte] == '\n') {
      --place.position.line;
      crossed_line_feed = true;
    } else {
      --place.position.column;
    }
  }
  if (crossed_line_feed) {
    // The column counts from the line feed before the caret, or the start.
    std::string_view before = text.substr(0, place.byte);
    std::size_t line_start = before.rfind('\n');
    line_start = line_start == std::string_view::npos ? 0 : line_start + 1;
    place.position.column = 1 + utf8::char_count(before.substr(line_start));
  }
  return place;
}

}  // namespace tl
