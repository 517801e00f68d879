#pragma once
// Reading a document from disk.
#include <string>
#include <variant>

#include "files/file_error.h"
#include "files/read_regular_file.h"

namespace tl {

using ReadResult = std::variant<std::string, FileError>;

// The whole content of the regular file at `path`, which must be UTF-8 text
// of at most `max_bytes` bytes (see read_regular_file for what else is
// refused). The bytes come back exactly as stored, byte-order marks
// included: opening a document passes them through strip_leading_boms.
// `read_from`, when given, receives the identity of the file read (see
// read_regular_file).
ReadResult read_text_file(const std::string& path, FileIdentity* read_from = nullptr,
                          std::size_t max_bytes = max_document_bytes);
inline ReadResult read_text_file(const std::string& path, std::size_t max_bytes) {
  return read_text_file(path, nullptr, max_bytes);
}

// Removes every U+FEFF at the very start of `text` (a byte-order mark, or
// several in a row); one anywhere else is content and stays.
void strip_leading_boms(std::string& text);

}  // namespace tl
