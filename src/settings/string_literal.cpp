#include "settings/string_literal.h"

#include <glib.h>

#include "document/utf8.h"

namespace tl {

namespace {

constexpr char32_t kMaxScalar = 0x10FFFF;

bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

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
    // NUL decodes like any other character (GLib's validators refuse it): a
    // path held as text may contain one.
    auto c = utf8::decode_valid(text, pos);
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
        else utf8::append(out, *c);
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
      if (!utf8::decode_valid(text, at)) return std::nullopt;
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
        utf8::append(result, *cp);
        break;
      }
      default:
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace tl
