/*
 * Finds lines and characters by scanning the bytes on each call and keeps nothing between calls,
 * so the cost grows with the text scanned.
 */
#include "preview/layout/code_text.h"

#include <algorithm>
#include <cstring>

#include "document/utf8.h"

namespace tl::preview {

std::size_t count_lines(std::string_view code) {
  return 1 + static_cast<std::size_t>(std::count(code.begin(), code.end(), '\n'));
}

LineSpan line_span(std::string_view code, std::size_t index) {
  std::size_t begin = 0;
  for (std::size_t i = 0; i < index; ++i) {
    const void* nl = std::memchr(code.data() + begin, '\n', code.size() - begin);
    // No more line feeds: begin stays at the last line.
    if (!nl) break;
    begin = static_cast<std::size_t>(static_cast<const char*>(nl) - code.data()) + 1;
  }
  const void* nl = std::memchr(code.data() + begin, '\n', code.size() - begin);
  std::size_t end = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - code.data()) : code.size();
  return {begin, end};
}

std::size_t boundary_at_x(std::string_view line, float x, const std::function<float(std::string_view)>& measure) {
  float left = 0;
  std::size_t i = 0;
  while (i < line.size()) {
    std::size_t next = i + 1;
    while (next < line.size() && utf8::is_continuation(static_cast<unsigned char>(line[next]))) ++next;
    float w = measure(line.substr(i, next - i));
    // The middle of a character decides: with characters 8 wide, x = 11 gives the start of the
    // second, x = 12 the start of the third.
    if (x < left + w * 0.5f) return i;
    left += w;
    i = next;
  }
  return line.size();
}

}  // namespace tl::preview
