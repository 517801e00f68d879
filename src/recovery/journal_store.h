#pragma once
// This process's journal: the unsaved text handed over by the editor, written
// on a worker thread of its own so that a frame never waits for the disk. The
// latest hand-over wins: a text handed over while an older one is still being
// written replaces the one waiting, never the file being written.
//
// The journal lives as "{name}.journal" in the journal directory, with the
// lock of journal_files.h held from the first write on. A clean end removes
// both; any other end leaves the journal for the next start to offer.
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "files/unique_fd.h"
#include "recovery/journal_files.h"
#include "recovery/unsaved_text.h"

namespace tl {

class JournalStore {
 public:
  // Nothing touches the disk before the first text is handed over.
  explicit JournalStore(std::string directory, std::string name = new_journal_name());
  // Finishes what was handed over. The journal stays when it holds text;
  // otherwise the lock file goes too.
  ~JournalStore();
  JournalStore(const JournalStore&) = delete;
  JournalStore& operator=(const JournalStore&) = delete;

  const std::string& directory() const { return directory_; }
  const std::string& name() const { return name_; }

  // --- the editor's thread --------------------------------------------------
  // Writes `text` as the journal, soon, on the worker.
  void keep(std::shared_ptr<const UnsavedText> text);
  // The same for a text recovered from `adopted`, which is removed once the
  // text is safely in this process's own journal.
  void keep_adopted(std::shared_ptr<const UnsavedText> text, ClaimedJournal adopted);
  // The text is safe elsewhere, or the user discarded it: no journal any more
  // (adopted journals not yet removed go too). Done before returning, after a
  // write under way, unless that takes long.
  void drop();
  // A termination signal: writes `text` (or, when absent, drops the journal)
  // before returning, and tells the waiting signal thread that it is done.
  void keep_before_exit(std::shared_ptr<const UnsavedText> text);

  // --- the signal thread, when the editor's thread does not answer ----------
  // True once keep_before_exit has finished.
  bool kept_before_exit() const;
  // Writes the last text handed over, unless the journal was dropped since or
  // the editor's thread has already written its own. Waits at most about a
  // second for a write that is under way.
  void keep_last_for_exit();

  // --- tests and tools ------------------------------------------------------
  // Waits until everything handed over has been carried out.
  void wait_idle();
  std::uint64_t writes() const;  // journals written so far
  int last_error() const;        // errno of the last failed write; 0 after a success

 private:
  struct Job {
    std::shared_ptr<const UnsavedText> text;  // absent: remove the journal
    std::vector<ClaimedJournal> adopted;
    std::uint64_t sequence = 0;
  };

  void submit(std::shared_ptr<const UnsavedText> text, std::optional<ClaimedJournal> adopted);
  void run_worker();
  // Carries a job out; the caller holds io_.
  void carry_out(Job& job);

  const std::string directory_, name_;

  mutable std::mutex state_;
  std::condition_variable wake_, idle_;
  std::optional<Job> waiting_;
  bool busy_ = false, stopping_ = false;
  std::thread worker_;
  std::shared_ptr<const UnsavedText> last_;  // what an exit without the editor's thread keeps
  bool kept_before_exit_ = false;
  std::uint64_t next_sequence_ = 1;
  std::uint64_t writes_ = 0;
  int last_error_ = 0;

  // Held while the files change; the worker and the two exit paths take turns.
  std::timed_mutex io_;
  UniqueFd own_lock_;
  bool on_disk_ = false;
  std::vector<ClaimedJournal> adopted_;  // to remove after the next success
  std::uint64_t done_sequence_ = 0;  // the newest job carried out
};

}  // namespace tl
