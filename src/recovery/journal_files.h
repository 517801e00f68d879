#pragma once
// The journal directory on disk. Each running editor keeps at most one journal,
// "{name}.journal", and holds an exclusive lock (flock) on "{name}.lock" for as
// long as it lives; the system drops the lock when the process ends, however it
// ends. So a journal whose lock can be taken was left behind by a process that
// is gone, and the one that takes the lock owns it from then on.
//
// Errors are errno values (0 for success): nothing here is shown to the user.
#include <optional>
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
// Something no editor makes at a lock's name (a symbolic link, a FIFO, a
// folder, a file we may not open) holds no process's lock: it is removed
// (the link itself, never what it leads to) and the name taken afresh.
std::variant<UniqueFd, LockState> take_lock(const std::string& path);

// Writes the journal `name` in `dir` whole or not at all: a private (0600)
// temporary file, flushed, renamed over the journal, directory flushed.
// With `kept`, the file written stays open there, for edits to be appended.
int write_journal_file(const std::string& dir, std::string_view name, const EncodedJournal& journal,
                       UniqueFd* kept = nullptr);
// The same for the journal file `file` in `dir`.
int write_journal_to(const std::string& dir, const std::string& file, const EncodedJournal& journal,
                     UniqueFd* kept = nullptr);

// A journal file kept open after its write, and how far it reaches.
struct OpenJournal {
  UniqueFd fd;
  std::string file;
  std::size_t size = 0;
};

// Appends `bytes` to the journal at `open.size` and makes them durable. An
// error (an errno value) when the file is no longer the one at its name or
// the bytes could not all be written: the journal is then to be written anew,
// its tail being whatever the disk kept (a reader leaves out a torn edit).
// No bytes only checks that the journal is still there as written.
int append_to_journal(OpenJournal& open, std::string_view bytes);

// The last place for a document's unsaved text, when no journal folder takes
// it: a hidden file beside the document, ".{name}.recuperar" (0600).
struct BesideDocument {
  std::string dir, file;
};
std::optional<BesideDocument> beside_document(const std::string& document);

// A journal left behind, with its lock held by us. A journal kept beside its
// document (see beside_document_path) has no lock file: `lock` is empty.
struct ClaimedJournal {
  std::string dir, name;
  UniqueFd lock;
  std::string file;  // the journal itself
};

// The journal kept beside `document`, when there is one (a journal without a
// lock file: it is written only as a process ends).
std::optional<ClaimedJournal> find_beside(const std::string& document);

// A journal that may have been left behind: nothing claimed or held open yet.
struct JournalCandidate {
  std::string dir, name;
};

// The journals in `dir` that may have been left behind (never `own_name`),
// newest first, found without opening any. Leftovers of dead processes that
// hold no text (a lock without a journal, an unfinished temporary file) are
// removed on the way, each lock closed as soon as it is judged.
std::vector<JournalCandidate> list_left_behind(const std::string& dir, std::string_view own_name);

// Takes the candidate's lock; nothing when its owner is alive, the journal is
// gone (adopted by another start meanwhile) or the lock cannot be had.
std::optional<ClaimedJournal> claim(const JournalCandidate& candidate);

// Every journal in `dir` whose owner is gone, claimed at once (tools and
// tests; the editor claims one at a time, so ten thousand journals never
// hold ten thousand descriptors).
std::vector<ClaimedJournal> claim_left_behind(const std::string& dir, std::string_view own_name);

// The most a journal file may hold: a document at the editor's size limit
// and its header.
std::size_t max_journal_bytes();

// The claimed journal, read the way documents are read (a regular file only,
// never waited on, within max_journal_bytes checked before and while reading,
// running out of memory an error) and decoded. Anything that cannot be read
// so counts as damaged.
DecodedJournal read_claimed(const ClaimedJournal& claimed);

// Removes the journal and its lock file (its text is safe elsewhere, or the user discarded it).
void remove_claimed(ClaimedJournal claimed);

// Moves a damaged journal out of the way ("{name}.damaged"), never deleting
// what might still be someone's text.
void set_aside(ClaimedJournal claimed);

}  // namespace tl
