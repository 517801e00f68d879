/*
 * Turns characters into the UTF-8 bytes a search compares, so that a composed letter and the same
 * letter followed by its mark give equal bytes. of_text decodes its input with decode_at and joins
 * what of returns for each character. ASCII is answered from a small array; any other character is
 * decomposed and folded through UTF-16 once, then remembered, so a look-up may change the object.
 */
#include "search/text_fold.h"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace tl::search {
namespace {

using U16 = std::u16string;

U16 to_utf16(char32_t c) {
  UChar units[2];
  std::int32_t n = 0;
  UBool error = false;
  U16_APPEND(units, n, 2, static_cast<UChar32>(c), error);
  // A value past U+10FFFF has no UTF-16 form and becomes U+FFFD.
  if (error) return u"\uFFFD";
  return U16(reinterpret_cast<const char16_t*>(units), static_cast<std::size_t>(n));
}

U16 decompose(const U16& s) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* nfd = unorm2_getNFDInstance(&status);
  if (U_FAILURE(status)) return s;
  UChar out[64];
  const std::int32_t n = unorm2_normalize(nfd, reinterpret_cast<const UChar*>(s.data()),
                                          static_cast<std::int32_t>(s.size()), out, 64, &status);
  // A result longer than the 64 units of out is a failure too, and leaves the text as it came.
  if (U_FAILURE(status)) return s;
  return U16(reinterpret_cast<const char16_t*>(out), static_cast<std::size_t>(n));
}

U16 fold_case(const U16& s) {
  UErrorCode status = U_ZERO_ERROR;
  UChar out[64];
  const std::int32_t n = u_strFoldCase(out, 64, reinterpret_cast<const UChar*>(s.data()),
                                       static_cast<std::int32_t>(s.size()), U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return s;
  return U16(reinterpret_cast<const char16_t*>(out), static_cast<std::size_t>(n));
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool is_mark(char32_t c) {
  const std::int8_t type = u_charType(static_cast<UChar32>(c));
  return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK;
}

bool is_word_char(char32_t c) {
  // Setting bit 0x20 maps A–Z onto a–z; '_' (0x5F) becomes 0x7F and so is no word character.
  if (c < 0x80) return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
  return u_isalnum(static_cast<UChar32>(c)) || is_mark(c);
}

Decoded decode_at(std::string_view text, std::size_t pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char b0 = byte(pos);
  if (b0 < 0x80) return {b0, 1};
  std::size_t length = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (length == 0 || pos + length > text.size()) return {0xFFFD, 1};
  // Keeps the payload bits of the lead byte: for C3 A9 the mask is 0x1F, leaving 3, and (3 << 6) |
  // 0x29 gives U+00E9.
  char32_t c = b0 & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return {0xFFFD, 1};
    c = (c << 6) | (byte(pos + i) & 0x3F);
  }
  return {c, length};
}

std::size_t char_start_before(std::string_view text, std::size_t pos) {
  std::size_t start = pos - 1;
  for (int i = 0; i < 3 && start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80; ++i) --start;
  // The character must end exactly at pos, otherwise the last byte stands alone: in C3 A9 80 with
  // pos 3, start reaches 0 but the length is 2, so the answer is 2.
  return decode_at(text, start).length == pos - start ? start : pos - 1;
}

TextFold::TextFold(CaseRule case_rule, AccentRule accent_rule)
    : case_rule_(case_rule), accent_rule_(accent_rule), plane_(0x10000, 0) {
  for (int c = 0; c < 128; ++c)
    ascii_[c] = static_cast<char>(case_rule == CaseRule::Fold && c >= 'A' && c <= 'Z' ? c + 32 : c);
}

std::string TextFold::compute(char32_t c) const {
  U16 s = decompose(to_utf16(c));
  // Folded text need not be decomposed, hence the second pass, which lets the loop below meet
  // marks on their own. É becomes E + U+0301, then e + U+0301, and just "e" when accents are
  // dropped.
  if (case_rule_ == CaseRule::Fold) s = decompose(fold_case(s));
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    UChar32 cp;
    U16_NEXT(s.data(), i, s.size(), cp);
    if (accent_rule_ == AccentRule::Drop && is_mark(static_cast<char32_t>(cp))) continue;
    append_utf8(out, static_cast<char32_t>(cp));
  }
  return out;
}

std::string_view TextFold::of(char32_t c) {
  if (c < 0x80) return {&ascii_[c], 1};
  if (c < 0x10000) {
    std::uint32_t& slot = plane_[c];
    if (slot == 0) {
      const std::string folded = compute(c);
      // The added 1 keeps a dropped mark at offset 0 (slot 1) apart from an empty slot. "ss" at
      // offset 1 is stored as (256 | 2) + 1 = 259. The length fits in 8 bits, as 64 units make at
      // most 192 bytes.
      slot = ((static_cast<std::uint32_t>(pool_.size()) << 8) | static_cast<std::uint32_t>(folded.size())) + 1;
      pool_ += folded;
    }
    const std::uint32_t packed = slot - 1;
    // This view points into pool_, so use it before another call to of, which may grow the pool
    // and move its bytes.
    return std::string_view(pool_).substr(packed >> 8, packed & 0xFF);
  }
  auto found = astral_.find(c);
  if (found == astral_.end()) found = astral_.emplace(c, compute(c)).first;
  return found->second;
}

std::string TextFold::of_text(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const Decoded d = decode_at(utf8, i);
    out += of(d.c);
    i += d.length;
  }
  return out;
}

}  // namespace tl::search
