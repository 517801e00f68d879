/*
 * Turns typed text such as "12:5" into a line and a column, and maps such a pair to a character of
 * the text. Parsing knows nothing of the text, so its result may lie past the end; char_at then
 * clamps it against the LineIndex.
 */
#include "text/line_column.h"

#include <algorithm>

namespace tl::editor {
namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A positive number of at most nine digits (no line is further away).
std::optional<std::size_t> number(std::string_view s) {
  s = trim(s);
  if (s.empty() || s.size() > 9) return std::nullopt;
  std::size_t n = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  // Zero is refused because char_at subtracts 1 from unsigned values, which would wrap.
  if (n == 0) return std::nullopt;
  return n;
}

}  // namespace

std::optional<LineColumn> parse_line_column(std::string_view typed) {
  const std::size_t colon = typed.find(':');
  const auto line = number(typed.substr(0, colon));
  if (!line) return std::nullopt;
  if (colon == std::string_view::npos) return LineColumn{*line, 1};
  const auto column = number(typed.substr(colon + 1));
  // A colon must be followed by a number: "12:" and "1:2:3" both give nothing.
  if (!column) return std::nullopt;
  return LineColumn{*line, *column};
}

CharIndex char_at(const LineIndex& lines, LineColumn where) {
  const std::size_t line = std::min(where.line, lines.line_count()) - 1;
  const std::size_t start = lines.start<CharIndex>(line).value;
  // For the last line this asks one line too far, which start answers with the end of the text.
  const std::size_t next = lines.start<CharIndex>(line + 1).value;
  // The line's characters without its line feed (the last line has none).
  const std::size_t length = next - start - (line + 1 < lines.line_count() ? 1 : 0);
  return CharIndex{start + std::min(where.column - 1, length)};
}

}  // namespace tl::editor
