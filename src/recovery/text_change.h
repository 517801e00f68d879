#pragma once
// What changed between two states of a text held as shared pieces (see
// TextPieces): the pieces both share (the same addresses) are skipped from
// each end, so finding the change costs the number of pieces plus the bytes
// of the pieces that differ, never the whole text's bytes.
#include <cstddef>
#include <optional>
#include <string>

#include "document/text_pieces.h"

namespace tl {

// Bytes [at, at + removed) of the earlier text become `inserted`.
struct TextChange {
  std::size_t at = 0, removed = 0;
  std::string inserted;
  bool empty() const { return removed == 0 && inserted.empty(); }
  bool operator==(const TextChange&) const = default;
};

// The one change that makes `before` into `after`, trimmed to the bytes that
// differ; nothing when the pieces that differ hold more than `most_bytes` on
// either side (a change that large is cheaper written as the whole text).
std::optional<TextChange> change_between(const TextPieces& before, const TextPieces& after, std::size_t most_bytes);

}  // namespace tl
