/*
 * Builds a glob one byte at a time, turning letters into two-case sets and bracketing wildcards.
 */
#include "platform/filter_patterns.h"

namespace tl {
namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

std::string extension_pattern(std::string_view extension) {
  if (extension == "*") return "*";
  std::string pattern = "*.";
  for (const char c : extension) {
    // Only ASCII letters get both cases; the bytes of an accented UTF-8 letter pass through
    // unchanged and match only as given.
    if (is_ascii_letter(c)) {
      pattern += '[';
      pattern += lower(c);
      pattern += upper(c);
      pattern += ']';
    } else if (c == '*' || c == '?' || c == '[') {
      pattern += '[';
      pattern += c;
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

}  // namespace tl
