#pragma once
// What changed between two states of a text held as shared pieces (see
// TextPieces): the pieces both hold (the same addresses, in the same order)
// are matched, and only the pieces between them are compared byte by byte,
// so finding the changes costs the number of pieces plus the bytes of the
// pieces that differ, never the whole text's bytes.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "document/text_pieces.h"

namespace tl {

// Bytes [at, at + removed) of the text as it stands become `inserted`.
struct TextChange {
  std::size_t at = 0, removed = 0;
  std::string inserted;
  bool empty() const { return removed == 0 && inserted.empty(); }
  bool operator==(const TextChange&) const = default;
};

// The changes that make `before` into `after`, in the order of the text,
// each one's place counted in the text the ones before it made (so applying
// them in turn to `before` gives `after`), trimmed to the bytes that differ;
// none when the texts are the same. Nothing when the pieces that differ hold
// more than `most_bytes` on either side (changes that large are cheaper
// written as the whole text).
std::optional<std::vector<TextChange>> changes_between(const TextPieces& before, const TextPieces& after,
                                                       std::size_t most_bytes);

}  // namespace tl
