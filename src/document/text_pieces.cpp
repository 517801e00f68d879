/*
 * Cuts a text into shared immutable strings and edits it by swapping pointers in the row. An edit
 * finds the first and last piece it touches, joins what survives of both around the inserted
 * bytes, cuts that string again and puts the result in their place. Strings taken out are never
 * written to, so an earlier copy of the row still reads its old text.
 */
#include "document/text_pieces.h"

#include <algorithm>
#include <iterator>

namespace tl {
namespace {

using Piece = std::shared_ptr<const std::string>;

// `text` as pieces of kPieceBytes (the last one up to twice that).
void cut(std::string_view text, std::vector<Piece>& out) {
  constexpr std::size_t piece = TextPieces::kPieceBytes;
  // Stopping at twice the size leaves no small remainder: 200 KB gives 64, 64 and 72 KB, not a
  // last piece of 8 KB.
  while (text.size() > 2 * piece) {
    out.push_back(std::make_shared<const std::string>(text.substr(0, piece)));
    text.remove_prefix(piece);
  }
  if (!text.empty()) out.push_back(std::make_shared<const std::string>(text));
}

}  // namespace

TextPieces::TextPieces(std::string_view text) : size_(text.size()) { cut(text, pieces_); }

void TextPieces::replace(std::size_t pos, std::size_t removed, std::string_view inserted) {
  pos = std::min(pos, size_);
  removed = std::min(removed, size_ - pos);
  if (removed == 0 && inserted.empty()) return;
  const std::size_t n = pieces_.size();
  if (n == 0) {
    cut(inserted, pieces_);
    size_ = inserted.size();
    return;
  }
  // The piece that holds byte `pos` (the last one for an end at the end),
  // and the one that holds the last byte removed.
  std::size_t first = 0, first_start = 0;
  while (first + 1 < n && first_start + pieces_[first]->size() <= pos) first_start += pieces_[first++]->size();
  const std::size_t end = pos + removed;
  // The test is strict, unlike the one for `first`, so a removal that ends exactly on a piece
  // boundary leaves the next piece alone.
  std::size_t last = first, last_start = first_start;
  while (last + 1 < n && last_start + pieces_[last]->size() < end) last_start += pieces_[last++]->size();

  std::string made;
  made.reserve(pos - first_start + inserted.size() + (last_start + pieces_[last]->size() - end) + kPieceBytes);
  made.append(*pieces_[first], 0, pos - first_start);
  made.append(inserted);
  made.append(*pieces_[last], end - last_start);
  // Below 16 KB a neighbour joins the range to be replaced and is cut again with the rest; a lone
  // piece stays small, or vanishes when empty.
  if (made.size() < kPieceBytes / 4) {
    if (last + 1 < n) {
      made.append(*pieces_[++last]);
    } else if (first > 0) {
      made.insert(0, *pieces_[--first]);
    }
  }
  std::vector<Piece> fresh;
  cut(made, fresh);
  const auto at = pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                                pieces_.begin() + static_cast<std::ptrdiff_t>(last + 1));
  pieces_.insert(at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
  size_ = size_ - removed + inserted.size();
}

std::string TextPieces::joined() const {
  std::string out;
  out.reserve(size_);
  for (const Piece& p : pieces_) out += *p;
  return out;
}

}  // namespace tl
