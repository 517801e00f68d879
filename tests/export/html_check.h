#pragma once
// A small well-formedness check for the pages the editor writes: every tag
// is closed in order (void elements excepted), every '<' in text starts a
// tag, every '&' starts a character reference, attribute values are quoted.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl::test {

inline bool is_void_element(std::string_view name) {
  static constexpr std::string_view kVoid[] = {"area", "base", "br",   "col",   "embed",  "hr",    "img",
                                               "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

// The first fault found, or nothing for a well-formed page.
inline std::optional<std::string> html_fault(std::string_view html) {
  std::vector<std::string> open;
  std::size_t i = 0;
  auto fault = [&](std::string what) { return what + " at byte " + std::to_string(i); };
  if (html.substr(0, 15) != "<!DOCTYPE html>") return fault("no doctype");
  i = 15;
  while (i < html.size()) {
    const char c = html[i];
    if (c == '&') {
      const std::size_t end = html.find(';', i);
      if (end == std::string_view::npos || end - i > 32) return fault("a bare '&'");
      for (std::size_t k = i + 1; k < end; ++k)
        if (!std::isalnum(static_cast<unsigned char>(html[k])) && html[k] != '#') return fault("a bare '&'");
      i = end + 1;
      continue;
    }
    if (c == '>') return fault("a bare '>'");
    if (c != '<') {
      ++i;
      continue;
    }
    const bool closing = i + 1 < html.size() && html[i + 1] == '/';
    std::size_t k = i + (closing ? 2 : 1);
    const std::size_t name_start = k;
    while (k < html.size() && (std::isalnum(static_cast<unsigned char>(html[k])) || html[k] == '-')) ++k;
    std::string name(html.substr(name_start, k - name_start));
    if (name.empty()) return fault("a bare '<'");
    // Attributes: name, or name="value" (no '<' or '>' inside the quotes).
    while (k < html.size() && html[k] != '>') {
      if (html[k] == '"') {
        const std::size_t end = html.find('"', k + 1);
        if (end == std::string_view::npos) return fault("an unclosed attribute");
        const std::string_view value = html.substr(k + 1, end - k - 1);
        if (value.find_first_of("<>") != std::string_view::npos) return fault("'<' or '>' inside an attribute");
        k = end + 1;
        continue;
      }
      if (html[k] == '<' || html[k] == '\'') return fault("a broken tag");
      ++k;
    }
    if (k >= html.size()) return fault("an unclosed tag");
    if (closing) {
      if (open.empty() || open.back() != name) return fault("</" + name + "> closes " + (open.empty() ? "nothing" : open.back()));
      open.pop_back();
    } else if (!is_void_element(name)) {
      open.push_back(name);
      // The style sheet's text holds '>' (child selectors would); skip to its end.
      if (name == "style") {
        const std::size_t end = html.find("</style>", k);
        if (end == std::string_view::npos) return fault("an unclosed style");
        k = end - 1;
      }
    }
    i = k + 1;
  }
  if (!open.empty()) return fault("<" + open.back() + "> never closed");
  return std::nullopt;
}

}  // namespace tl::test
