/*
 * Filters rendered HTML by the scheme of its link and picture targets. without_unsafe_targets
 * walks the body tag by tag, copies the text between tags unchanged and looks closer only at <a>
 * and <img>. For those, attribute finds the target and url_scheme reads its scheme, decoding
 * character references through reference on the way. The parsing relies on the regular form
 * md4c-html writes, with attribute values in double quotes, and is no general HTML parser.
 */
#include "export/unsafe_targets.h"

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace tl {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// One character reference at the start of `text` ("&amp;", "&#106;",
// "&#x6A;"), as the byte it stands for when that is ASCII; the length read.
std::pair<char, std::size_t> reference(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}, {"&colon;", ':'},
      {"&tab;", '\t'}, {"&newline;", '\n'}};
  // The names are in lower case and the text is lowered as it is compared, so "&Tab;" and
  // "&NewLine;" match too.
  for (const auto& [name, c] : kNamed)
    if (text.size() >= name.size() && std::equal(name.begin(), name.end(), text.begin(),
                                                 [](char a, char b) { return a == lower(b); }))
      return {c, name.size()};
  // Not a reference: the "&" stands for itself and one byte is read, so the caller always moves
  // on.
  if (text.size() < 3 || text[1] != '#') return {'&', 1};
  const bool hex = lower(text[2]) == 'x';
  unsigned value = 0;
  std::size_t i = hex ? 3 : 2;
  const std::size_t digits_from = i;
  for (; i < text.size() && i < 12; ++i) {
    const char c = lower(text[i]);
    if (is_digit(c)) value = value * (hex ? 16 : 10) + static_cast<unsigned>(c - '0');
    else if (hex && c >= 'a' && c <= 'f') value = value * 16 + static_cast<unsigned>(c - 'a' + 10);
    else break;
  }
  if (i == digits_from || value >= 0x80) return {'&', 1};
  // The semicolon is optional, as it is for browsers. "&#x6A;" gives 6 * 16 + 10 = 106, which is
  // "j", with a length of 6.
  if (i < text.size() && text[i] == ';') ++i;
  return {static_cast<char>(value), i};
}

// The value of attribute `name` in a start tag md4c-html wrote (always in
// double quotes); nothing when the tag has none.
std::optional<std::string_view> attribute(std::string_view tag, std::string_view name) {
  // The leading space keeps the name from matching the end of a longer one, such as "src" in
  // "data-src".
  std::string lead(1, ' ');
  lead.append(name).append("=\"");
  const std::size_t at = tag.find(lead);
  if (at == std::string_view::npos) return std::nullopt;
  const std::size_t from = at + lead.size();
  const std::size_t end = tag.find('"', from);
  if (end == std::string_view::npos) return std::nullopt;
  return tag.substr(from, end - from);
}

// The schemes must be given in lower case, as url_scheme returns them.
bool scheme_is(std::string_view url, std::initializer_list<std::string_view> schemes) {
  const std::string scheme = url_scheme(url);
  return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

bool unsafe_link(std::string_view tag) {
  auto href = attribute(tag, "href");
  return href && scheme_is(*href, {"javascript", "vbscript", "data"});
}

// The picture's tag without a src no picture could come from.
std::string picture(std::string_view tag) {
  auto src = attribute(tag, "src");
  if (!src || !scheme_is(*src, {"javascript", "vbscript"})) return std::string(tag);
  const std::size_t from = tag.find(" src=\"");
  // The value is a view into the tag, so the pointer difference is its offset; the 1 is the
  // closing quote. In <img src="javascript:x" alt="a"> the cut runs from 4 to 10 + 12 + 1 = 23 and
  // leaves <img alt="a">.
  const std::size_t end = static_cast<std::size_t>(src->data() - tag.data()) + src->size() + 1;
  return std::string(tag.substr(0, from)) + std::string(tag.substr(end));
}

// Where the tag that opens at `lt` ends: its '>' outside quotes.
std::size_t tag_end(std::string_view html, std::size_t lt) {
  // A ">" inside a quoted value, as in alt="a>b", does not end the tag.
  bool quoted = false;
  for (std::size_t i = lt + 1; i < html.size(); ++i) {
    if (html[i] == '"') quoted = !quoted;
    else if (html[i] == '>' && !quoted) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Reads one decoded character at a time until a colon ends the scheme or another character rules
// one out. " Java&#115;cript:x" gives "javascript": the space is passed over, the reference
// becomes "s" and the capital is lowered.
std::string url_scheme(std::string_view url) {
  std::string scheme;
  bool started = false;
  for (std::size_t i = 0; i < url.size();) {
    char c = url[i];
    std::size_t length = 1;
    if (c == '&') std::tie(c, length) = reference(url.substr(i));
    i += length;
    // Where char is signed, the bytes of UTF-8 text are negative and would pass for control
    // characters in the comparison with 0x20.
    const auto byte = static_cast<unsigned char>(c);
    // Tabs and line breaks are dropped even within the scheme; spaces and other control characters
    // only before its first letter.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (!started && byte <= 0x20) continue;
    started = true;
    if (c == ':') return scheme.empty() ? std::string() : scheme;
    if (is_alpha(c) || (!scheme.empty() && (is_digit(c) || c == '+' || c == '-' || c == '.'))) {
      scheme += lower(c);
      continue;
    }
    // Any other character, such as "/", "?" or "#", before a colon means a relative URL.
    return {};
  }
  return {};
}

std::string without_unsafe_targets(std::string_view body) {
  std::string out;
  out.reserve(body.size());
  // For each <a> still open: whether it was taken out, so that its </a> goes too.
  std::vector<bool> links;
  std::size_t i = 0;
  while (i < body.size()) {
    const std::size_t lt = body.find('<', i);
    const std::size_t gt = lt == std::string_view::npos ? lt : tag_end(body, lt);
    // No further complete tag, so the rest is copied as it stands.
    if (gt == std::string_view::npos) {
      out.append(body.substr(i));
      break;
    }
    out.append(body.substr(i, lt - i));
    const std::string_view tag = body.substr(lt, gt + 1 - lt);
    i = gt + 1;
    if (tag.starts_with("<a ") || tag == "<a>") {
      // Kept links are pushed as well, so that each </a> is matched with its own <a>.
      links.push_back(unsafe_link(tag));
      if (!links.back()) out.append(tag);
    } else if (tag == "</a>") {
      // A </a> with no open link is copied through.
      const bool dropped = !links.empty() && links.back();
      if (!links.empty()) links.pop_back();
      if (!dropped) out.append(tag);
    } else if (tag.starts_with("<img ")) {
      out += picture(tag);
    } else {
      out.append(tag);
    }
  }
  return out;
}

}  // namespace tl
