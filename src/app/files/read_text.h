#pragma once
// Reading a document from disk.
#include <string>
#include <variant>

#include "app/files/file_error.h"
#include "app/files/file_identity.h"

namespace tl {

using ReadResult = std::variant<std::string, FileError>;

// The whole content of the file at `path`, which must be UTF-8 text. The bytes
// come back exactly as stored, byte-order marks included: opening a document
// passes them through strip_leading_boms. `read_from`, when given, receives
// the identity of the file read, taken before its first byte, so that a
// change made while we read still counts as a change.
ReadResult read_text_file(const std::string& path, FileIdentity* read_from = nullptr);

// Removes every U+FEFF at the very start of `text` (a byte-order mark, or
// several in a row); one anywhere else is content and stays.
void strip_leading_boms(std::string& text);

}  // namespace tl
