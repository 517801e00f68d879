/*
 * Starts from the caret's line and grows it upward, then downward, a line at a time, until a blank
 * line or an edge of the range stops each side. The positions are clamped first, so the offsets
 * worked out below stay within the text.
 */
#include "document/paragraph_range.h"

#include <algorithm>

namespace tl {
namespace {

bool blank(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

}  // namespace

ParagraphRange paragraph_around(std::string_view text, std::size_t caret, std::size_t from, std::size_t to) {
  to = std::min(to, text.size());
  from = std::min(from, to);
  caret = std::clamp(caret, from, to);
  const std::string_view window = text.substr(0, to);
  auto line_start = [&](std::size_t at) {  // of the line holding byte `at`, not before `from`
    const std::size_t nl = at == 0 ? std::string_view::npos : window.rfind('\n', at - 1);
    return nl == std::string_view::npos || nl < from ? from : nl + 1;
  };
  auto line_end = [&](std::size_t at) {
    const std::size_t nl = window.find('\n', at);
    return nl == std::string_view::npos ? to : nl;
  };
  auto line = [&](std::size_t b, std::size_t e) { return window.substr(b, e - b); };

  ParagraphRange p{line_start(caret), line_end(caret)};
  if (blank(line(p.begin, p.end))) return p;
  while (p.begin > from) {
    // Here p.begin sits just after a line break, so p.begin - 1 is that break and belongs to the
    // line above: in "ab\ncd" begin goes from 3 to 0.
    const std::size_t b = line_start(p.begin - 1);
    if (blank(line(b, p.begin - 1))) break;
    p.begin = b;
  }
  while (p.end < to) {
    const std::size_t e = line_end(p.end + 1);
    if (blank(line(p.end + 1, e))) break;
    p.end = e;
  }
  return p;
}

}  // namespace tl
