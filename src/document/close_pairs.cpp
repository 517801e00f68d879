/*
 * Typing an opening bracket or backtick yields an edit that also inserts its closer, and a list of
 * such pairs lets a typed closer step over the one there and Backspace remove an empty pair whole.
 * Pairs are byte offsets, so move_pairs has to shift them after a text change before keep_pairs
 * checks them against the new text. The typing and Backspace functions change nothing themselves:
 * they return an edit, or nothing when no pair is involved.
 */
#include "document/close_pairs.h"

#include <algorithm>

namespace tl {
namespace {

char closer_of(char open) {
  switch (open) {
    case '(': return ')';
    case '[': return ']';
    case '{': return '}';
    case '`': return '`';
    default: return 0;
  }
}

bool is_word_byte(unsigned char c) {
  // Letters and digits, and every byte of a character beyond ASCII (accented
  // letters): an opening mark typed before a word is meant for that word.
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

bool pair_at(std::string_view text, const AutoPair& p) {
  return p.open < p.close && p.close < text.size() && closer_of(text[p.open]) != 0 &&
         text[p.close] == closer_of(text[p.open]);
}

const AutoPair* closing_at(std::string_view text, std::size_t caret, std::span<const AutoPair> open) {
  for (const AutoPair& p : open)
    if (p.close == caret && pair_at(text, p)) return &p;
  return nullptr;
}

}  // namespace

std::optional<PairEdit> type_with_pairs(std::string_view text, std::size_t caret, std::string_view typed,
                                        std::span<const AutoPair> open) {
  if (typed.size() != 1 || caret > text.size()) return std::nullopt;
  const char c = typed[0];
  // Tested before opening a pair, because a backtick is its own closer: inside an empty pair it
  // must move the caret on, not insert two more.
  if (const AutoPair* p = closing_at(text, caret, open); p && text[p->close] == c)
    return PairEdit{LocalEdit{caret, caret, {}, caret + 1, caret + 1}, std::nullopt};
  const char close = closer_of(c);
  if (close == 0) return std::nullopt;
  if (caret < text.size() && is_word_byte(static_cast<unsigned char>(text[caret]))) return std::nullopt;
  // A third backtick in a row stays single: the first gives a pair, the second steps over, the
  // third lands here.
  if (c == '`' && caret > 0 && text[caret - 1] == '`') return std::nullopt;
  return PairEdit{LocalEdit{caret, caret, std::string{c, close}, caret + 1, caret + 1}, AutoPair{caret, caret + 1}};
}

std::optional<LocalEdit> backspace_in_pair(std::string_view text, std::size_t caret, std::span<const AutoPair> open) {
  if (caret == 0) return std::nullopt;
  for (const AutoPair& p : open)
    if (p.open + 1 == caret && p.close == caret && pair_at(text, p))
      return LocalEdit{p.open, p.close + 1, {}, p.open, p.open};
  return std::nullopt;
}

void move_pairs(std::vector<AutoPair>& open, std::size_t pos, std::size_t removed, std::size_t inserted) {
  auto touched = [&](std::size_t at) { return at >= pos && at < pos + removed; };
  // Pairs that lost a mark go first, so the subtractions below cannot wrap.
  std::erase_if(open, [&](const AutoPair& p) { return touched(p.open) || touched(p.close); });
  for (AutoPair& p : open) {
    // Text put in right at a mark goes before it: the mark moves along.
    if (p.open >= pos) p.open = p.open - removed + inserted;
    // With a pair at 4 and 5, two bytes inserted at 5 leave open at 4 and move close to 7.
    if (p.close >= pos) p.close = p.close - removed + inserted;
  }
}

void keep_pairs(std::vector<AutoPair>& open, std::string_view text, std::size_t caret) {
  // A caret right before the closer (caret == close) still counts as inside.
  std::erase_if(open, [&](const AutoPair& p) { return !pair_at(text, p) || caret <= p.open || caret > p.close; });
}

}  // namespace tl
