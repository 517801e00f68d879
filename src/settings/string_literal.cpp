#include "settings/string_literal.h"

#include <glib.h>

namespace tl {

namespace {

constexpr char32_t kMaxScalar = 0x10FFFF;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Decodes one scalar value at text[pos], rejecting overlong forms, surrogates
// and values past U+10FFFF. Unlike GLib's validators it accepts NUL, which a
// path held as text may contain.
std::optional<char32_t> decode_strict(std::string_view text, std::size_t& pos) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char b0 = byte(pos);
  if (b0 < 0x80) {
    ++pos;
    return b0;
  }
  std::size_t need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;  // overlong
    if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;  // overlong
    if (b0 == 0xF4) hi = 0x8F;  // past U+10FFFF
  } else {
    return std::nullopt;
  }
  if (text.size() - pos < need) return std::nullopt;
  for (std::size_t k = 1; k < need; ++k) {
    unsigned char b = byte(pos + k);
    if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return std::nullopt;
    cp = (cp << 6) | (b & 0x3F);
  }
  pos += need;
  return cp;
}

void append_utf8(std::string& out, char32_t c) {
  char buf[6];
  gint len = g_unichar_to_utf8(static_cast<gunichar>(c), buf);
  out.append(buf, static_cast<std::size_t>(len));
}

// Characters written as \u{hex}: those that do not show as themselves
// (controls, format characters, private-use, unassigned, separators other than
// the plain space) and combining marks, which would otherwise attach to the
// quote or the character before them.
bool needs_code_escape(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return false;
  auto u = static_cast<gunichar>(c);
  if (g_unichar_ismark(u)) return true;
  switch (g_unichar_type(u)) {
    case G_UNICODE_CONTROL:
    case G_UNICODE_FORMAT:
    case G_UNICODE_PRIVATE_USE:
    case G_UNICODE_UNASSIGNED:
    case G_UNICODE_SURROGATE:
    case G_UNICODE_SPACE_SEPARATOR:
    case G_UNICODE_LINE_SEPARATOR:
    case G_UNICODE_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

void append_code_escape(std::string& out, char32_t c) {
  static constexpr char kHex[] = "0123456789abcdef";
  char digits[8];
  int n = 0;
  do {
    digits[n++] = kHex[c & 0xF];
    c >>= 4;
  } while (c != 0);
  out += "\\u{";
  while (n > 0) out += digits[--n];
  out += '}';
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads the part of \u{hex} after the "u", at text[pos]: one to six hex digits
// in braces naming a scalar value.
std::optional<char32_t> read_code_escape(std::string_view text, std::size_t& pos) {
  if (pos >= text.size() || text[pos] != '{') return std::nullopt;
  ++pos;
  char32_t cp = 0;
  int digits = 0;
  while (pos < text.size() && text[pos] != '}') {
    int v = hex_value(text[pos]);
    if (v < 0 || ++digits > 6) return std::nullopt;
    cp = (cp << 4) | static_cast<char32_t>(v);
    ++pos;
  }
  if (pos >= text.size() || digits == 0) return std::nullopt;
  ++pos;  // the closing brace
  if (cp > kMaxScalar || is_surrogate(cp)) return std::nullopt;
  return cp;
}

}  // namespace

bool append_string_literal(std::string& out, std::string_view text) {
  out += '"';
  std::size_t pos = 0;
  while (pos < text.size()) {
    auto c = decode_strict(text, pos);
    if (!c) return false;
    switch (*c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\0': out += "\\0"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default:
        if (needs_code_escape(*c)) append_code_escape(out, *c);
        else append_utf8(out, *c);
    }
  }
  out += '"';
  return true;
}

std::optional<std::string> read_string_literal(std::string_view text, std::size_t& pos,
                                               char quote) {
  if (pos >= text.size() || text[pos] != quote) return std::nullopt;
  std::size_t at = pos + 1;
  std::string result;
  while (at < text.size()) {
    char c = text[at];
    if (c == quote) {
      pos = at + 1;
      return result;
    }
    if (c != '\\') {
      std::size_t start = at;
      if (!decode_strict(text, at)) return std::nullopt;
      result.append(text.substr(start, at - start));
      continue;
    }
    if (++at >= text.size()) return std::nullopt;
    char e = text[at++];
    switch (e) {
      case '\\': result += '\\'; break;
      case '"': result += '"'; break;
      case '\'': result += '\''; break;
      case '0': result += '\0'; break;
      case 't': result += '\t'; break;
      case 'n': result += '\n'; break;
      case 'r': result += '\r'; break;
      case 'u': {
        auto cp = read_code_escape(text, at);
        if (!cp) return std::nullopt;
        append_utf8(result, *cp);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace tl
