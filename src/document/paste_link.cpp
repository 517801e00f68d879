/*
 * Decides whether a paste over a selection becomes a link, and builds the edit if so.
 * link_from_paste checks the selection first, then has pasted_address trim the paste and test its
 * scheme and characters; a failure at either step gives nullopt. Apart from the trimming, the
 * address is written as pasted, its letter case included.
 */
#include "document/paste_link.h"

#include <algorithm>
#include <array>
#include <string>

namespace tl {
namespace {

// Only `s` is lowered, so `prefix` must already be in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Parentheses inside a destination must pair up, or the link ends early.
bool balanced(std::string_view s) {
  long depth = 0;
  for (char c : s) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    // A total of zero is not enough: ")(" sums to zero but closes before it opens, so it fails
    // here.
    if (depth < 0) return false;
  }
  return depth == 0;
}

}  // namespace

std::optional<std::string_view> pasted_address(std::string_view pasted) {
  while (!pasted.empty() && is_blank(pasted.front())) pasted.remove_prefix(1);
  while (!pasted.empty() && is_blank(pasted.back())) pasted.remove_suffix(1);
  constexpr std::array<std::string_view, 3> kSchemes = {"https://", "http://", "mailto:"};
  const auto scheme = std::find_if(kSchemes.begin(), kSchemes.end(),
                                   [&](std::string_view s) { return starts_with_nocase(pasted, s); });
  if (scheme == kSchemes.end() || pasted.size() == scheme->size()) return std::nullopt;
  const bool plain = std::none_of(pasted.begin(), pasted.end(), [](char c) {
    // Where char is signed, the cast keeps UTF-8 bytes of 0x80 and up from comparing as negative
    // and being refused as control characters.
    return is_blank(c) || c == '<' || c == '>' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
  });
  if (!plain) return std::nullopt;
  return pasted;
}

std::optional<LocalEdit> link_from_paste(std::string_view text, std::size_t begin, std::size_t end,
                                         std::string_view pasted) {
  begin = std::min(begin, text.size());
  end = std::clamp(end, begin, text.size());
  if (begin == end) return std::nullopt;
  const std::string_view label = text.substr(begin, end - begin);
  if (label.find('\n') != std::string_view::npos) return std::nullopt;
  const auto address = pasted_address(pasted);
  if (!address) return std::nullopt;
  std::string with = "[";
  with += label;
  with += "](";
  // Angle brackets let a destination hold parentheses that do not pair.
  if (balanced(*address)) {
    with += *address;
  } else {
    with += '<';
    with += *address;
    with += '>';
  }
  with += ')';
  // The label now starts one byte later, after the "[": a selection of [4, 8) becomes [5, 9).
  return LocalEdit{begin, end, std::move(with), begin + 1, begin + 1 + label.size()};
}

}  // namespace tl
