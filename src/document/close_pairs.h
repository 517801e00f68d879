#pragma once
// Closing marks typed for the writer: ( [ { ` typed at a caret come with
// their closing mark and the caret between; typing that closing mark right
// before one put there this way steps over it, and Backspace between such a
// pair takes both. Only pairs the editor put in itself count (`open`), so a
// bracket the writer typed or pasted is never skipped or deleted by surprise.
// Pure local edits (document/list_keys.h), offsets in bytes.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "document/list_keys.h"

namespace tl {

// An opening mark and the closing one the editor typed for it: bytes of
// the text. Kept by the editor while the caret stays between them.
struct AutoPair {
  std::size_t open = 0, close = 0;
  bool operator==(const AutoPair&) const = default;
};

// `typed` at the caret: the pair with the caret inside, a step over an
// auto-typed closing mark, or nothing (the text is typed as it is). An
// opening mark before a letter or a digit, and a backtick right after
// another (a fence being typed), are typed alone.
struct PairEdit {
  LocalEdit edit;
  std::optional<AutoPair> opened;  // the pair it typed, to keep
};
std::optional<PairEdit> type_with_pairs(std::string_view text, std::size_t caret, std::string_view typed,
                                        std::span<const AutoPair> open);

// Backspace at the caret between an auto-typed pair with nothing inside:
// both marks go.
std::optional<LocalEdit> backspace_in_pair(std::string_view text, std::size_t caret,
                                           std::span<const AutoPair> open);

// Moves the pairs with a change of the text (bytes [pos, pos + removed)
// replaced by `inserted` bytes); a pair with a mark in what was replaced is
// forgotten.
void move_pairs(std::vector<AutoPair>& open, std::size_t pos, std::size_t removed, std::size_t inserted);

// Forgets the pairs whose marks are no longer there (the caller moves them
// with the text's changes) or that the caret has left.
void keep_pairs(std::vector<AutoPair>& open, std::string_view text, std::size_t caret);

}  // namespace tl
