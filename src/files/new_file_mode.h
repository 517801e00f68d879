#pragma once
// The permission bits a newly created file gets, found without changing the
// process's umask.
#include <sys/types.h>

#include <optional>
#include <string_view>

namespace tl {

// 0666 less the process's umask, the mode open(…, 0666) would give a new
// file. The umask is read from /proc/self/status, because the only call that
// returns it, umask(), also sets it: asking it would, for a moment, give
// files other threads create a wrong mode. Where /proc cannot tell, the
// answer is 0600: a file only its owner can read is the safe guess.
mode_t new_file_mode();

// The umask in the text of /proc/self/status (its "Umask:" line, in octal);
// absent when the text holds no such line or the line is damaged.
std::optional<mode_t> umask_from_status(std::string_view status);

}  // namespace tl
