#pragma once
// What the recovery journal keeps: the text that is not saved anywhere else,
// and the file it belongs to.
#include <cstdint>
#include <optional>
#include <string>

namespace tl {

struct UnsavedText {
  std::optional<std::string> path;  // the platform's path bytes; absent for an untitled document
  std::string text;                 // UTF-8
  bool operator==(const UnsavedText&) const = default;
};

// A journal as read back from disk.
struct JournalContents {
  UnsavedText unsaved;
  std::int64_t written_at = 0;  // seconds since the epoch, when the journal was written
  bool operator==(const JournalContents&) const = default;
};

}  // namespace tl
