#pragma once
// Reading a whole file into memory, for a document or the settings storage,
// without letting what sits at the path hang the editor or exhaust its memory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

#include "files/file_error.h"
#include "files/file_identity.h"

namespace tl {

using BytesResult = std::variant<std::string, FileError>;

// The most a document may hold. Far above the texts people write (a 100 MB
// log still opens), yet small enough that the text, its saved copy and the
// editor's own buffers fit in a desktop's memory.
inline constexpr std::size_t max_document_bytes = std::size_t{512} << 20;

// The bytes of the regular file at `path` (a symbolic link is followed).
//  - A folder, FIFO, device or socket is refused at once, named in the error,
//    and never waited on: a FIFO without a writer answers as quickly as one
//    with a writer.
//  - A file longer than `max_bytes` is refused, whether its size says so
//    beforehand or it turns out longer while being read (a file that grows,
//    or one whose size is only a hint, as in /proc).
//  - Running out of memory is an error value, not a crash.
// The errors the system reports keep its own text (see os_error).
// `read_from`, when given, receives the identity of the file read, taken
// before its first byte, so that a change made while we read still counts.
BytesResult read_regular_file(const std::string& path, std::size_t max_bytes, FileIdentity* read_from = nullptr);

// The first `head_bytes` of the same kind of file (fewer when it is
// shorter), with the same refusals, including a file longer than `max_bytes`
// by its size. `file_size`, when given, receives the size it had when opened.
BytesResult read_regular_file_start(const std::string& path, std::size_t max_bytes, std::size_t head_bytes,
                                    std::uintmax_t* file_size = nullptr);

}  // namespace tl
