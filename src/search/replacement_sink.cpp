/*
 * Gathers replacements as edit pieces sharing one string of inserted bytes, then turns them into a
 * full copy of the text once the piece list outgrows it. Calls go open, append, close, with
 * matches ascending and not overlapping.
 */
#include "search/replacement_sink.h"

namespace tl::search {
namespace {
// The pieces may take this much room whatever the text's size.
constexpr std::size_t kPiecesAlways = 64 * 1024;
}  // namespace

std::string& ReplacementSink::open(std::size_t begin) {
  if (!whole_) {
    opened_at_ = batch_.inserted.size();
    return batch_.inserted;
  }
  whole_->append(text_.substr(copied_, begin - copied_));
  return *whole_;
}

void ReplacementSink::close(std::size_t begin, std::size_t end) {
  ++count_;
  if (whole_) {
    copied_ = end;
    return;
  }
  batch_.pieces.push_back(EditBatch::Piece{begin, end - begin, batch_.inserted.size() - opened_at_});
  // At 24 bytes a piece, a 1,000-byte text has a limit of 66,536 bytes, so the 2,773rd piece
  // triggers the switch.
  if (batch_.pieces.size() * sizeof(EditBatch::Piece) > text_.size() + kPiecesAlways) switch_to_whole_text();
}

void ReplacementSink::switch_to_whole_text() {
  std::string whole;
  whole.reserve(text_.size() + batch_.inserted.size());
  std::size_t read = 0;
  for (const EditBatch::Piece& p : batch_.pieces) {
    whole.append(text_.substr(copied_, p.pos - copied_));
    // A piece holds only a length, so `read` tracks where its bytes start.
    whole.append(batch_.inserted, read, p.inserted);
    read += p.inserted;
    copied_ = p.pos + p.removed;
  }
  whole_ = std::move(whole);
  batch_ = {};
}

std::optional<std::string> ReplacementSink::take_whole_text() {
  if (!whole_) return std::nullopt;
  whole_->append(text_.substr(copied_));
  copied_ = text_.size();
  return std::move(whole_);
}

}  // namespace tl::search
