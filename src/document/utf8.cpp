/*
 * Counts characters, converts between character indices and byte offsets, and decodes, encodes and
 * validates UTF-8. The counting walks only tell continuation bytes from the others, so they accept
 * malformed text as well. Decoding and validation rest on sequence_length, which decides what is
 * well formed and reads its first byte unchecked, so its callers must stay below the end of the
 * text.
 */
#include "document/utf8.h"

#include <algorithm>
#include <cstdint>

#include "document/byte_lanes.h"

namespace tl::utf8 {

// Both walks run over multi-megabyte documents on every formatting command and
// after every change of the text (the caret's line and column), so they count
// characters eight bytes at a time.

std::size_t char_count(std::string_view text) {
  const char* p = text.data();
  const std::size_t size = text.size();
  std::size_t n = 0, i = 0;
  while (i + lanes::width <= size) {
    // Continuation bytes tallied per lane for up to 255 blocks, then summed.
    std::uint64_t tally = 0;
    // A block adds at most 1 to each byte lane, so 255 blocks can fill a lane but not carry into
    // its neighbour; a 256th could.
    const std::size_t blocks = std::min<std::size_t>((size - i) / lanes::width, 255);
    for (std::size_t k = 0; k < blocks; ++k, i += lanes::width)
      tally += lanes::continuation_bytes(lanes::load(p + i)) >> 7;
    // Characters are the bytes that do not continue one: a block with 3 continuation bytes adds 5.
    n += blocks * lanes::width - lanes::sum(tally);
  }
  for (; i < size; ++i) n += !is_continuation(static_cast<unsigned char>(p[i]));
  return n;
}

Advance advance(std::string_view text, std::size_t from, std::size_t count) {
  const char* p = text.data();
  const std::size_t size = text.size();
  // A start past the end is taken as the end, which gives {size, 0}.
  std::size_t i = from < size ? from : size, passed = 0;
  // A block whose characters all come before the target is skipped whole; its
  // trailing continuation bytes are skipped by the byte loop below.
  for (; i + lanes::width <= size; i += lanes::width) {
    std::size_t k = lanes::width - lanes::count(lanes::continuation_bytes(lanes::load(p + i)));
    // Only a block that goes beyond the target stops the skip. When passed + k equals `count`, the
    // wanted character begins after this block, so skipping it is still right.
    if (passed + k > count) break;
    passed += k;
  }
  for (; i < size; ++i) {
    if (is_continuation(static_cast<unsigned char>(p[i]))) continue;
    // Tested only at a leading byte, so the offset returned never falls inside the character just
    // passed: in "éa" a count of 1 gives offset 2, not 1.
    if (passed == count) return {i, passed};
    ++passed;
  }
  return {size, passed};
}

std::size_t byte_offset(std::string_view text, std::size_t index) { return advance(text, 0, index).offset; }

std::size_t char_index(std::string_view text, std::size_t offset) {
  if (offset > text.size()) offset = text.size();
  return char_count(text.substr(0, offset));
}

namespace {
// Length of the well-formed sequence at `p` (1..4), or 0 when ill-formed; the
// number of bytes forming the maximal invalid subpart is returned in `bad`.
std::size_t sequence_length(const unsigned char* p, std::size_t avail, std::size_t& bad) {
  bad = 1;
  unsigned char b0 = p[0];
  if (b0 < 0x80) return 1;
  std::size_t need;
  // These bounds hold for the second byte only. The raised lower bounds after E0 and F0 shut out
  // overlong forms, the lowered upper bound after ED shuts out surrogates, and the one after F4
  // shuts out values past U+10FFFF.
  unsigned char lo = 0x80, hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) need = 2;
  else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k < need; ++k) {
    if (k >= avail) return 0;
    unsigned char b = p[k];
    unsigned char l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
    if (b < l || b > h) return 0;
    // Grows with each accepted byte: E2 82 41 fails at 41 with `bad` at 2, so decode skips two
    // bytes and reads the 41 as a character of its own.
    bad = k + 1;
  }
  return need;
}
}  // namespace

char32_t decode(std::string_view text, std::size_t& offset) {
  auto p = reinterpret_cast<const unsigned char*>(text.data()) + offset;
  std::size_t bad;
  std::size_t len = sequence_length(p, text.size() - offset, bad);
  if (len == 0) {
    offset += bad;
    return 0xFFFD;
  }
  offset += len;
  switch (len) {
    case 1: return p[0];
    case 2: return ((p[0] & 0x1F) << 6) | (p[1] & 0x3F);
    case 3: return ((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
    default: return ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
  }
}

std::optional<char32_t> decode_valid(std::string_view text, std::size_t& offset) {
  std::size_t bad;
  // The result is tested rather than the decoded value, because a U+FFFD that really stands in the
  // text is valid and must be returned.
  if (sequence_length(reinterpret_cast<const unsigned char*>(text.data()) + offset, text.size() - offset, bad) == 0)
    return std::nullopt;
  return decode(text, offset);
}

void append(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // U+20AC becomes E2 82 AC: the top bits are 2, the middle six 0x02 and the low six 0x2C.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string encode(char32_t cp) {
  std::string s;
  append(s, cp);
  return s;
}

bool is_valid(std::string_view bytes) {
  auto p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t i = 0, bad;
  while (i < bytes.size()) {
    if (p[i] < 0x80) { ++i; continue; }
    std::size_t len = sequence_length(p + i, bytes.size() - i, bad);
    if (len == 0) return false;
    i += len;
  }
  return true;
}

std::string lossy(std::string_view bytes) {
  if (is_valid(bytes)) return std::string(bytes);
  std::string out;
  // Only a starting size: a lone bad byte grows to the three bytes of U+FFFD, so the string may
  // still reallocate.
  out.reserve(bytes.size() + 8);
  std::size_t i = 0;
  while (i < bytes.size()) {
    std::size_t start = i;
    char32_t cp = decode(bytes, i);
    if (cp == 0xFFFD && !(i - start == 3 && bytes.substr(start, 3) == "\xEF\xBF\xBD")) {
      append(out, 0xFFFD);
    } else {
      out.append(bytes.substr(start, i - start));
    }
  }
  return out;
}

}  // namespace tl::utf8
