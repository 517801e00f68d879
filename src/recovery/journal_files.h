#pragma once
// The journal directory on disk. Each running editor keeps at most one journal,
// "{name}.journal", and holds an exclusive lock (flock) on "{name}.lock" for as
// long as it lives; the system drops the lock when the process ends, however it
// ends. So a journal whose lock can be taken was left behind by a process that
// is gone, and the one that takes the lock owns it from then on.
//
// Errors are errno values (0 for success): nothing here is shown to the user.
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "files/unique_fd.h"
#include "recovery/journal_format.h"

namespace tl {

// A fresh name for this process's journal: its id and random bytes, so that
// neither a reused process id nor a second window can collide with it.
std::string new_journal_name();

// Creates `dir` (and its missing ancestors) readable by us alone, and makes an
// existing one so. Refuses a directory that is not ours or is a link.
int ensure_private_directory(const std::string& dir);

std::string journal_path(const std::string& dir, std::string_view name);
std::string lock_path(const std::string& dir, std::string_view name);

enum class LockState { Busy, Failed };

// Takes the lock file at `path` (created 0600 when missing), or says that a
// live process holds it. The lock is ours only while the name still leads to
// the locked file: one that was removed and created anew under us is taken again.
std::variant<UniqueFd, LockState> take_lock(const std::string& path);

// Writes the journal `name` in `dir` whole or not at all: a private (0600)
// temporary file, flushed, renamed over the journal, directory flushed.
int write_journal_file(const std::string& dir, std::string_view name, const EncodedJournal& journal);

// A journal left behind, with its lock held by us.
struct ClaimedJournal {
  std::string dir, name;
  UniqueFd lock;
};

// The journals in `dir` whose owners are gone (never `own_name`), newest
// first, each claimed. Leftovers of dead processes that hold no text (a lock
// without a journal, an unfinished temporary file) are removed on the way.
std::vector<ClaimedJournal> claim_left_behind(const std::string& dir, std::string_view own_name);

// The claimed journal's bytes, decoded; a file that cannot be read counts as damaged.
DecodedJournal read_claimed(const ClaimedJournal& claimed);

// Removes the journal and its lock file (its text is safe elsewhere, or the user discarded it).
void remove_claimed(ClaimedJournal claimed);

// Moves a damaged journal out of the way ("{name}.damaged"), never deleting
// what might still be someone's text.
void set_aside(ClaimedJournal claimed);

}  // namespace tl
