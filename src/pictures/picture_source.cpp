/*
 * Maps a picture's destination to an absolute path or a PictureProblem, working on the text alone.
 * picture_file() first looks for a scheme: http and https end as Remote, file: goes on to its host
 * and path, other schemes end as NotFound. Without a scheme the text is a path, absolute or joined
 * to the document's folder. In both branches the query and fragment are cut before
 * percent-decoding, and usable() has the last word on the path.
 */
#include "pictures/picture_source.h"

#include <algorithm>

namespace tl {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

std::optional<std::string> scheme_of(std::string_view destination) {
  if (destination.empty() || !is_alpha(destination[0])) return std::nullopt;
  for (std::size_t i = 1; i < destination.size(); ++i) {
    const char c = destination[i];
    if (c == ':') return lowercase(destination.substr(0, i));
    if (!is_alpha(c) && !is_digit(c) && c != '+' && c != '-' && c != '.') return std::nullopt;
  }
  return std::nullopt;
}

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  c = lower(c);
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

std::string percent_decoded(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs both hex digits; otherwise the '%' is kept as it stands: "a%20b" gives "a
    // b", "100%" stays "100%".
    if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

std::string_view without_query_and_fragment(std::string_view text) { return text.substr(0, text.find_first_of("?#")); }

// A path the system can open: no NUL (it would cut the name short).
std::variant<std::string, PictureProblem> usable(std::string path) {
  if (path.empty() || path.find('\0') != std::string::npos || path.front() != '/') return PictureProblem::NotFound;
  return path;
}

}  // namespace

std::variant<std::string, PictureProblem> picture_file(std::string_view destination,
                                                       const std::optional<std::string>& document_folder) {
  const std::optional<std::string> scheme = scheme_of(destination);
  if (scheme) {
    if (*scheme == "http" || *scheme == "https") return PictureProblem::Remote;
    if (*scheme != "file") return PictureProblem::NotFound;
    // Cut while still encoded, so a %3F or %23 in a file's name survives as '?' or '#'.
    std::string_view rest = without_query_and_fragment(destination.substr(destination.find(':') + 1));
    if (rest.substr(0, 2) == "//") {
      rest.remove_prefix(2);
      const std::size_t slash = rest.find('/');
      if (slash == std::string_view::npos) return PictureProblem::NotFound;
      const std::string host = lowercase(rest.substr(0, slash));
      if (!host.empty() && host != "localhost") return PictureProblem::Remote;
      rest.remove_prefix(slash);
    }
    // "file:p" has no leading '/', so usable() turns it down.
    return usable(percent_decoded(rest));
  }
  const std::string_view reference = without_query_and_fragment(destination);
  if (reference.empty()) return PictureProblem::NotFound;
  if (reference.substr(0, 2) == "//") return PictureProblem::Remote;  // a page's host, for a browser
  std::string decoded = percent_decoded(reference);
  // Not empty here: decoding gives at least one byte for a reference that has any.
  if (decoded.front() == '/') return usable(std::move(decoded));
  if (!document_folder || document_folder->empty()) return PictureProblem::NotFound;
  std::string path = *document_folder;
  if (path.back() != '/') path.push_back('/');
  return usable(path + decoded);
}

}  // namespace tl
