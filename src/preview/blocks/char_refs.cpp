/*
 * Turns one Markdown character reference into the text it stands for. A body starting with '#' has
 * its digits summed into a code point and encoded as UTF-8 in the caller's scratch, so that result
 * holds only until the scratch is reused; other bodies are looked up as entity names. Failures
 * return the reference itself.
 */
#include "preview/blocks/char_refs.h"

#include "preview/blocks/html_entities.h"

namespace tl {
namespace {

constexpr char32_t replacement_character = 0xFFFD;

int digit_value(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string_view encode_into(char32_t cp, CharRefScratch& scratch) {
  // Must precede the length choice: seven decimal or six hex digits can exceed U+10FFFF, and
  // 0xFFFFFF would give the invalid lead byte 0xFF below.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = replacement_character;
  char* out = scratch.data();
  if (cp < 0x80) {
    out[0] = static_cast<char>(cp);
    return {out, 1};
  }
  if (cp < 0x800) {
    out[0] = static_cast<char>(0xC0 | (cp >> 6));
    out[1] = static_cast<char>(0x80 | (cp & 0x3F));
    return {out, 2};
  }
  // For example, 0x20AC becomes E2 82 AC.
  if (cp < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return {out, 3};
  }
  out[0] = static_cast<char>(0xF0 | (cp >> 18));
  out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (cp & 0x3F));
  return {out, 4};
}

// Markdown allows 1 to 7 decimal or 1 to 6 hexadecimal digits; anything else
// is not a numeric reference and stays as written.
std::string_view decode_numeric(std::string_view ref, std::string_view digits, bool hex,
                                 CharRefScratch& scratch) {
  const std::size_t max_digits = hex ? 6 : 7;
  // Catches "&#;" and "&#x;", which would otherwise decode as code point 0.
  if (digits.empty() || digits.size() > max_digits) return ref;
  char32_t cp = 0;
  for (char c : digits) {
    int d = digit_value(c, hex);
    if (d < 0) return ref;
    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(d);  // at most 0xFFFFFF: no overflow
  }
  return encode_into(cp, scratch);
}

}  // namespace

std::string_view decode_char_ref(std::string_view ref, CharRefScratch& scratch) {
  // Three characters at least leave a non-empty body, so body.front() below is valid; "&;" stops
  // here.
  if (ref.size() < 3 || ref.front() != '&' || ref.back() != ';') return ref;
  std::string_view body = ref.substr(1, ref.size() - 2);
  if (body.front() == '#') {
    body.remove_prefix(1);
    // The body is empty again for "&#;", hence the check before front().
    if (!body.empty() && (body.front() == 'x' || body.front() == 'X'))
      return decode_numeric(ref, body.substr(1), true, scratch);
    return decode_numeric(ref, body, false, scratch);
  }
  if (auto text = lookup_entity(body)) return *text;
  return ref;
}

}  // namespace tl
