/*
 * Turns a file path into a Markdown image link and tells by extension whether a path is a picture.
 * The link is built in one pass: the path is checked as UTF-8, made relative to the document's
 * folder, and only then escaped, so folders are compared on raw bytes. Link text and destination
 * follow different rules, backslashes for one and percent codes for the other. Nothing is kept
 * between calls.
 */
#include "document/image_link.h"

#include <algorithm>
#include <array>
#include <vector>

#include "document/path_parts.h"
#include "document/utf8.h"

namespace tl {
namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

// The last component split at its last dot: a leading dot (".png", a hidden
// file) is part of the stem, not an extension.
std::pair<std::string_view, std::string_view> stem_and_extension(std::string_view path) {
  const auto name = path::file_name(path);
  if (!name) return {{}, {}};
  const std::size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return {*name, {}};
  return {name->substr(0, dot), name->substr(dot + 1)};
}

// Bytes from 0x80 up pass unchanged, so accented names stay readable, and so does '/', which must
// keep separating folders. '%' is encoded so that a file really named "a%20b" becomes "a%2520b"
// and decodes back to itself.
bool needs_encoding(unsigned char c) {
  if (c <= 0x20 || c == 0x7F) return true;
  switch (c) {
    case '(': case ')': case '<': case '>': case '%': case '#': case '?': case '\\': case '&': case '"': case '\'':
      return true;
    default:
      return false;
  }
}

std::string encoded_destination(std::string_view path) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(path.size());
  for (const char ch : path) {
    // Where char is signed, a byte above 0x7F would be negative and pass the control character
    // test.
    const auto c = static_cast<unsigned char>(ch);
    if (needs_encoding(c)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

// The name as the link's text: marks that would be read as Markdown there
// are escaped.
std::string escaped_text(std::string_view name) {
  std::string out;
  for (const char c : name) {
    if (c == '\\' || c == '[' || c == ']' || c == '*' || c == '_' || c == '`' || c == '<' || c == '&' || c == '!')
      out += '\\';
    // A file name may hold line breaks, and a blank line would end the paragraph and break the
    // link.
    out += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  }
  return out;
}

}  // namespace

bool is_picture_file(std::string_view path) {
  static constexpr std::array<std::string_view, 6> kExtensions{"png", "jpg", "jpeg", "gif", "webp", "svg"};
  const std::string ext = lowered(stem_and_extension(path).second);
  return std::find(kExtensions.begin(), kExtensions.end(), ext) != kExtensions.end();
}

std::string relative_path(std::string_view from, std::string_view target) {
  const auto a = path::components(from), b = path::components(target);
  auto usable = [](const std::vector<path::Component>& parts) {
    if (parts.empty() || parts.front().kind != path::ComponentKind::Root) return false;
    return std::none_of(parts.begin(), parts.end(),
                        [](const path::Component& c) { return c.kind == path::ComponentKind::ParentDir; });
  };
  if (!usable(a) || !usable(b) || b.size() < 2) return std::string(target);
  // The target's last component is never counted as common, so the result always names the file.
  // From "/a/docs" to "/a/fotos/b.png" two components match (root and "a"), giving one "../" and
  // then "fotos/b.png".
  std::size_t common = 0;
  while (common < a.size() && common + 1 < b.size() && a[common] == b[common]) ++common;
  std::string out;
  for (std::size_t i = common; i < a.size(); ++i) out += "../";
  for (std::size_t i = common; i < b.size(); ++i) {
    out += b[i].text;
    if (i + 1 < b.size()) out += '/';
  }
  return out;
}

std::optional<std::string> picture_link(std::string_view path, std::optional<std::string_view> document_folder) {
  // The folder needs no such check, as none of its bytes reach the link.
  if (!utf8::is_valid(path)) return std::nullopt;
  const std::string where = document_folder ? relative_path(*document_folder, path) : std::string(path);
  return "![" + escaped_text(stem_and_extension(path).first) + "](" + encoded_destination(where) + ")";
}

}  // namespace tl
