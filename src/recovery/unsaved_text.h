#pragma once
// What the recovery journal keeps: the text that is not saved anywhere else,
// and the file it belongs to.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "document/text_pieces.h"

namespace tl {

struct UnsavedText {
  std::optional<std::string> path;  // the platform's path bytes; absent for an untitled document
  std::string text;                 // UTF-8
  bool operator==(const UnsavedText&) const = default;
};

// An unsaved text handed to the journal: its text as shared pieces (see
// TextPieces), so that handing it over copies nothing.
struct UnsavedSnapshot {
  std::optional<std::string> path;         // absolute; absent for an untitled document
  std::shared_ptr<const TextPieces> text;  // never null
};

// A journal as read back from disk.
struct JournalContents {
  UnsavedText unsaved;
  std::int64_t written_at = 0;  // seconds since the epoch, when the journal was written
  bool operator==(const JournalContents&) const = default;
};

}  // namespace tl
