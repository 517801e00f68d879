#pragma once
// Saving a document so that the file on disk is always either the old content
// or the new one, whole.
#include <optional>
#include <string>
#include <string_view>

#include "app/files/file_error.h"
#include "app/files/file_identity.h"

namespace tl {

// Replaces the file at `target` with exactly `bytes`:
//  - missing parent directories are created with their ancestors;
//  - the bytes go to the temporary sibling temporary_sibling(target), which
//    is flushed to the disk and then renamed over the target, and the
//    directory is flushed after the rename, so that even a crash or a power
//    loss leaves the old file or the new one, never a torn or empty one;
//  - an existing target keeps its permission bits (and, where the system lets
//    us, its group); a new one gets 0666 less the umask;
//  - when the target is a symbolic link, the file at the end of the link chain
//    is replaced and the link stays as it was;
//  - whatever sits at the temporary name (a leftover from a crash, a planted
//    link) is removed, never written through.
// On failure the temporary file is removed and the error returned; the
// target is then untouched. On success `written`, when given, receives the
// identity of the file written (at the end of the link chain), taken before
// it reached its name, so that a change by another program right after the
// save is never mistaken for our own.
std::optional<FileError> write_atomically(const std::string& target, std::string_view bytes,
                                          FileIdentity* written = nullptr);

// The temporary file beside `target`: ".{name}.tmp" in the target's
// directory, where name is the target's last component when that is an
// ordinary name (invalid UTF-8 replaced by U+FFFD) and "documento.md"
// otherwise. "docs/notas.md" gives "docs/.notas.md.tmp".
std::string temporary_sibling(std::string_view target);

}  // namespace tl
