/*
 * Decides which code points are white space, and trims text in one forward pass of decoding that
 * returns a view into the caller's bytes.
 */
#include "document/white_space.h"

#include "document/utf8.h"

namespace tl {

bool is_white_space(char32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t begin = text.size(), end = 0;
  for (std::size_t offset = 0; offset < text.size();) {
    std::size_t start = offset;
    char32_t cp = utf8::decode(text, offset);
    if (is_white_space(cp)) continue;
    if (begin == text.size()) begin = start;
    end = offset;
  }
  // Empty or all-blank text never moves begin from the size or end from 0.
  if (begin >= end) return {};
  return text.substr(begin, end - begin);
}

}  // namespace tl
