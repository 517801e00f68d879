#include "recovery/text_change.h"

#include <algorithm>
#include <span>
#include <string_view>

namespace tl {
namespace {

using Pieces = std::span<const std::shared_ptr<const std::string>>;

std::size_t bytes_of(Pieces pieces) {
  std::size_t size = 0;
  for (const auto& piece : pieces) size += piece->size();
  return size;
}

std::string joined(Pieces pieces, std::size_t size) {
  std::string out;
  out.reserve(size);
  for (const auto& piece : pieces) out += *piece;
  return out;
}

}  // namespace

std::optional<TextChange> change_between(const TextPieces& before, const TextPieces& after, std::size_t most_bytes) {
  const Pieces old_pieces = before.pieces(), new_pieces = after.pieces();
  const std::size_t shorter = std::min(old_pieces.size(), new_pieces.size());
  std::size_t head = 0, head_bytes = 0;
  while (head < shorter && old_pieces[head] == new_pieces[head]) head_bytes += old_pieces[head++]->size();
  std::size_t tail = 0;
  while (tail < shorter - head &&
         old_pieces[old_pieces.size() - 1 - tail] == new_pieces[new_pieces.size() - 1 - tail])
    ++tail;

  const Pieces old_middle = old_pieces.subspan(head, old_pieces.size() - head - tail);
  const Pieces new_middle = new_pieces.subspan(head, new_pieces.size() - head - tail);
  const std::size_t old_bytes = bytes_of(old_middle), new_bytes = bytes_of(new_middle);
  if (old_bytes > most_bytes || new_bytes > most_bytes) return std::nullopt;

  // Pieces made anew often repeat most of their bytes (a key remakes a
  // whole piece): only the bytes that differ are the change.
  const std::string old_text = joined(old_middle, old_bytes);
  std::string new_text = joined(new_middle, new_bytes);
  const auto first_difference = std::mismatch(old_text.begin(), old_text.end(), new_text.begin(), new_text.end());
  const auto same_front = static_cast<std::size_t>(first_difference.first - old_text.begin());
  std::size_t same_back = 0;
  const std::size_t most_back = std::min(old_bytes, new_bytes) - same_front;
  while (same_back < most_back && old_text[old_bytes - 1 - same_back] == new_text[new_bytes - 1 - same_back])
    ++same_back;

  TextChange change;
  change.at = head_bytes + same_front;
  change.removed = old_bytes - same_front - same_back;
  new_text.resize(new_bytes - same_back);
  new_text.erase(0, same_front);
  change.inserted = std::move(new_text);
  return change;
}

}  // namespace tl
