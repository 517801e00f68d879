#pragma once
// Saving a document so that the file on disk is always either the old content
// or the new one, whole.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "files/file_error.h"
#include "files/file_identity.h"

namespace tl {

// Replaces the file at `target` with exactly `bytes`:
//  - missing parent directories are created with their ancestors;
//  - the bytes go to a temporary file of its own beside the target
//    (temporary_sibling in temporary_file.h), created readable by its owner
//    only, which is flushed to the disk and then renamed over the target,
//    and the directory is flushed after the rename, so that even a crash or
//    a power loss leaves the old file or the new one, never a torn or empty
//    one;
//  - an existing target keeps its permission bits (and, where the system lets
//    us, its group); a new one gets 0666 less the umask. A file system that
//    refuses to change modes (vfat, some FUSE mounts) gives the file the
//    mode it gives every file; that is logged, not a failure;
//  - when the target is a symbolic link, the file at the end of the link chain
//    is replaced and the link stays as it was; a dangling link gets the file
//    it names created;
//  - only a regular file is ever replaced: a folder, FIFO, device or socket
//    at the target (or where its link leads) is an error naming it
//    (not_replaceable_error), looked at both before the first byte is
//    written and, in the same folder by its descriptor, right before the
//    rename, so that one planted meanwhile is refused too;
//  - two saves of one file at the same time each write their own temporary
//    file: each that reports success had its own bytes renamed into place
//    (the later rename wins), and nothing another writer left beside the
//    target is touched;
//  - once the rename has happened the save has succeeded: a directory that
//    cannot be flushed is logged.
// On failure the temporary file is removed and the error returned; the
// target is then untouched. On success `written`, when given, receives the
// identity of the file written (at the end of the link chain), taken before
// it reached its name, so that a change by another program right after the
// save is never mistaken for our own.
std::optional<FileError> write_atomically(const std::string& target, std::string_view bytes,
                                          FileIdentity* written = nullptr);

// The same, telling on success which file it put in place, so that a later
// look at the target can tell whether it is still the file this save wrote.
using WriteResult = std::variant<FileIdentity, FileError>;
WriteResult write_atomically_identified(const std::string& target, std::string_view bytes);

// The same with the bytes written by `write` into the temporary file's
// descriptor as they are made, for output too large to hold in memory. What
// it returns fails the save as a failed write does.
using ByteWriter = std::function<std::optional<FileError>(int fd)>;
WriteResult write_atomically_from(const std::string& target, const ByteWriter& write);

}  // namespace tl
