#pragma once
// Where the replacements of a pass over the text go, in order: pieces of one
// batch of edits while they are few, the whole new text once the pieces would
// take more room than the text itself (an expression that matches nearly
// every character makes millions of them, 24 bytes each, kept by undo).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "document/edit_batch.h"

namespace tl::search {

class ReplacementSink {
 public:
  explicit ReplacementSink(std::string_view text) : text_(text) {}

  // The string to append the replacement of a match starting at `begin` to;
  // the match then ends with `close`.
  std::string& open(std::size_t begin);
  void close(std::size_t begin, std::size_t end);

  std::size_t count() const { return count_; }
  // What the pass made: the batch, or the whole new text (then the batch is
  // empty). Ends the sink.
  EditBatch take_batch() { return std::move(batch_); }
  std::optional<std::string> take_whole_text();

 private:
  void switch_to_whole_text();

  std::string_view text_;
  EditBatch batch_;
  std::size_t opened_at_ = 0;  // the new bytes so far, when the piece was opened
  std::optional<std::string> whole_;
  std::size_t copied_ = 0;  // the text is in `whole_` up to here
  std::size_t count_ = 0;
};

}  // namespace tl::search
