#pragma once
// Where each preview block came from in the Markdown text: the bytes from
// its first shown character to the end of its last one. Kept beside the
// blocks (not in them), so that blocks alike in content stay equal when an
// edit before them moves their text.
#include <cstddef>
#include <span>
#include <vector>

namespace tl {

struct SourceSpan {
  std::size_t begin = 0;
  std::size_t end = 0;  // past the last byte; a block without text has begin == end

  friend bool operator==(const SourceSpan&, const SourceSpan&) = default;
};

// The last block starting at or before `offset` (0 when none does): a binary
// search, since spans come in text order. `spans` must not be empty.
std::size_t block_at_source(std::span<const SourceSpan> spans, std::size_t offset);

// Moves every span by `delta` bytes (an edit before them).
void shift_spans(std::span<SourceSpan> spans, std::ptrdiff_t delta);

}  // namespace tl
