#include "recovery/text_change.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <unordered_map>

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

// The change that makes the pieces `old_middle` into `new_middle`, placed
// from their start. Pieces made anew often repeat most of their bytes (a key
// remakes a whole piece): only the bytes that differ are the change.
TextChange trimmed(Pieces old_middle, std::size_t old_bytes, Pieces new_middle, std::size_t new_bytes) {
  const std::string old_text = joined(old_middle, old_bytes);
  std::string new_text = joined(new_middle, new_bytes);
  const auto first_difference = std::mismatch(old_text.begin(), old_text.end(), new_text.begin(), new_text.end());
  const auto same_front = static_cast<std::size_t>(first_difference.first - old_text.begin());
  std::size_t same_back = 0;
  const std::size_t most_back = std::min(old_bytes, new_bytes) - same_front;
  while (same_back < most_back && old_text[old_bytes - 1 - same_back] == new_text[new_bytes - 1 - same_back])
    ++same_back;
  TextChange change;
  change.at = same_front;
  change.removed = old_bytes - same_front - same_back;
  new_text.resize(new_bytes - same_back);
  new_text.erase(0, same_front);
  change.inserted = std::move(new_text);
  return change;
}

}  // namespace

std::optional<std::vector<TextChange>> changes_between(const TextPieces& before, const TextPieces& after,
                                                       std::size_t most_bytes) {
  const Pieces old_pieces = before.pieces(), new_pieces = after.pieces();
  std::unordered_map<const std::string*, std::size_t> place_in_after;
  place_in_after.reserve(new_pieces.size());
  for (std::size_t j = 0; j < new_pieces.size(); ++j) place_in_after.emplace(new_pieces[j].get(), j);

  std::vector<TextChange> out;
  std::size_t old_from = 0, new_from = 0;  // the first pieces after the last shared one
  std::size_t new_at = 0;                  // the bytes of `after` before new_pieces[new_from]
  std::size_t old_compared = 0, new_compared = 0;
  // The pieces between two shared ones: old [old_from, old_to), new [new_from, new_to).
  auto between = [&](std::size_t old_to, std::size_t new_to) {
    if (old_from == old_to && new_from == new_to) return true;
    const Pieces old_middle = old_pieces.subspan(old_from, old_to - old_from);
    const Pieces new_middle = new_pieces.subspan(new_from, new_to - new_from);
    const std::size_t old_bytes = bytes_of(old_middle), new_bytes = bytes_of(new_middle);
    old_compared += old_bytes;
    new_compared += new_bytes;
    if (old_compared > most_bytes || new_compared > most_bytes) return false;
    TextChange change = trimmed(old_middle, old_bytes, new_middle, new_bytes);
    change.at += new_at;
    if (!change.empty()) out.push_back(std::move(change));
    return true;
  };
  for (std::size_t i = 0; i < old_pieces.size(); ++i) {
    // Shared pieces keep their order; one met out of it is compared as bytes.
    const auto found = place_in_after.find(old_pieces[i].get());
    if (found == place_in_after.end() || found->second < new_from) continue;
    const std::size_t j = found->second;
    if (!between(i, j)) return std::nullopt;
    for (std::size_t k = new_from; k <= j; ++k) new_at += new_pieces[k]->size();
    old_from = i + 1;
    new_from = j + 1;
  }
  if (!between(old_pieces.size(), new_pieces.size())) return std::nullopt;
  return out;
}

}  // namespace tl
