#pragma once
// Several edits of one text made at once, as "replace all" makes them: stored
// piece by piece rather than as one edit over everything between the first
// and the last, so that a batch costs what it changes.
#include <cstddef>
#include <string>
#include <vector>

namespace tl {

struct EditBatch {
  // `removed` bytes at `pos` of the text before the batch give way to the
  // next `inserted` bytes of EditBatch::inserted. Pieces are in order and do
  // not overlap.
  struct Piece {
    std::size_t pos = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    bool operator==(const Piece&) const = default;
  };
  std::vector<Piece> pieces;
  std::string inserted;  // every piece's new bytes, one after another
};

}  // namespace tl
