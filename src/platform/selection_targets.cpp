/*
 * Looks up how each selection target is answered, sizes the pieces of a transfer and converts text
 * between UTF-8 and Latin-1. The offered list and the lookup share one table, so a target added
 * there is both listed and answered.
 */
#include "platform/selection_targets.h"

#include <algorithm>
#include <array>

namespace tl::selection {
namespace {

struct Row {
  std::string_view target;
  TargetReply reply;
};

constexpr std::array kRows{
    Row{"TARGETS", {Reply::Targets, "ATOM"}},
    Row{"TIMESTAMP", {Reply::Timestamp, "INTEGER"}},
    Row{"MULTIPLE", {Reply::Multiple, "ATOM_PAIR"}},
    Row{"UTF8_STRING", {Reply::Utf8, "UTF8_STRING"}},
    Row{"text/plain;charset=utf-8", {Reply::Utf8, "text/plain;charset=utf-8"}},
    // TEXT lets the owner choose the encoding: ours is UTF-8.
    Row{"TEXT", {Reply::Utf8, "UTF8_STRING"}},
    Row{"STRING", {Reply::Latin1, "STRING"}},
};

constexpr std::array<std::string_view, kRows.size()> kTargets = [] {
  std::array<std::string_view, kRows.size()> out{};
  for (std::size_t i = 0; i < kRows.size(); ++i) out[i] = kRows[i].target;
  return out;
}();

}  // namespace

std::span<const std::string_view> offered_targets() { return kTargets; }

TargetReply reply_for(std::string_view target) {
  for (const Row& row : kRows)
    if (row.target == target) return row.reply;
  // An unknown target gets the default reply: Refuse, with an empty type.
  return {};
}

std::size_t piece_bytes(std::size_t max_request_bytes) {
  constexpr std::size_t least = 4 * 1024, most = 1024 * 1024;
  // A limit of 262144 bytes gives 65536; one of 8000 gives 2000, raised to 4096.
  return std::clamp(max_request_bytes / 4, least, most);
}

std::size_t piece_length(std::size_t total, std::size_t offset, std::size_t piece) {
  // Also keeps the unsigned subtraction below from wrapping. With total 10 and piece 4, offsets 0,
  // 4, 8 and 10 give 4, 4, 2 and 0.
  if (offset >= total) return 0;
  return std::min(piece, total - offset);
}

std::string latin1_from_utf8(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // The sequence's length from its lead byte; a broken one counts as one byte.
    std::size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
    // A sequence cut off by the end of the text is not whole, so each of its bytes becomes its own
    // '?', while a complete three-byte character becomes a single one. C3 A9 is whole and gives (3
    // << 6) | 0x29 = E9.
    bool whole = n > 1 && i + n <= s.size();
    for (std::size_t k = 1; whole && k < n; ++k) whole = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    if (!whole) {
      out += '?';
      ++i;
      continue;
    }
    // Two-byte sequences led by C2 or C3 are U+0080..U+00FF.
    if (n == 2 && (b == 0xC2 || b == 0xC3))
      out += static_cast<char>(((b & 0x03) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
    else
      out += '?';
    i += n;
  }
  return out;
}

std::string utf8_from_latin1(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      // The top two bits go into the lead byte and the low six into the next: E9 becomes C3 A9.
      // The output can therefore reach twice the reserved size.
      out += static_cast<char>(0xC0 | (b >> 6));
      out += static_cast<char>(0x80 | (b & 0x3F));
    }
  }
  return out;
}

}  // namespace tl::selection
