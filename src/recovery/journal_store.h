#pragma once
// This process's journal: the unsaved text handed over by the editor, written
// on a worker thread of its own so that a frame never waits for the disk. The
// latest hand-over wins: a text handed over while an older one is still being
// written replaces the one waiting, never the file being written.
//
// The text is written whole once (the base); each later text is appended
// to it as the edits that make the last written text into it (one for each
// place that changed), found from the pieces the two share, so that a key
// costs the disk about what it changed. The whole text is written anew (on the worker) once the edits
// outgrow the base (see kMostJournalEdits), or for another document.
//
// The journal lives as "{name}.journal" in the first journal folder that
// takes it (the state folder, else the runtime folder), with the lock of
// journal_files.h held there from the first write on. A clean end removes
// both; any other end leaves the journal for the next start to offer.
//
// The store also holds the latest text (LatestText), which the text buffer
// updates at every edit: a termination signal keeps that text at once, from
// any thread, without waiting for the editor's thread (keep_latest_now).
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "document/latest_text.h"
#include "files/unique_fd.h"
#include "recovery/journal_files.h"
#include "recovery/unsaved_text.h"

namespace tl {

class JournalStore {
 public:
  // `directories`: where the journal may go, most wanted first; at least
  // one. Nothing touches the disk before the first text is handed over.
  explicit JournalStore(std::vector<std::string> directories, std::string name = new_journal_name());
  explicit JournalStore(std::string directory, std::string name = new_journal_name())
      : JournalStore(std::vector<std::string>{std::move(directory)}, std::move(name)) {}
  // Finishes what was handed over. The journal stays when it holds text;
  // otherwise the lock file goes too.
  ~JournalStore();
  JournalStore(const JournalStore&) = delete;
  JournalStore& operator=(const JournalStore&) = delete;

  const std::string& directory() const { return places_.front().dir; }
  std::vector<std::string> directories() const;
  const std::string& name() const { return name_; }

  // The newest text and what the editor last said about it.
  LatestText& latest() { return latest_; }

  // --- the editor's thread --------------------------------------------------
  // Writes `text` as the journal, soon, on the worker.
  void keep(std::shared_ptr<const UnsavedSnapshot> text);
  // The same for a text recovered from `adopted`, which is removed once the
  // text is safely in this process's own journal.
  void keep_adopted(std::shared_ptr<const UnsavedSnapshot> text, ClaimedJournal adopted);
  // The text is safe elsewhere, or the user discarded it: no journal any more
  // (adopted journals not yet removed go too). Done before returning, after a
  // write under way, unless that takes long.
  void drop();
  // Why the journal could not be written in any folder (an errno value),
  // once for each run of failed writes; nothing when there is nothing new.
  std::optional<int> take_failure();

  // --- any thread -----------------------------------------------------------
  // The process is about to end (a termination signal, the display gone):
  // keeps the latest text now, unless it is saved, discarded or already
  // kept. Tries the journal folders in turn and then, for a document with a
  // file, the hidden ".{name}.recuperar" beside it; logs what failed and
  // where the text went. A write under way is waited for about a second; one
  // stuck longer (a dead disk) is left behind and the text written under a
  // name of its own. False when an unsaved text found no place at all.
  bool keep_latest_now();
  // Whether keep_latest_now lost a text: the process should end with a
  // failure status.
  bool lost_at_exit() const;

  // --- tests and tools ------------------------------------------------------
  // Waits until everything handed over has been carried out.
  void wait_idle();
  std::uint64_t writes() const;  // journals written so far
  int last_error() const;        // errno of the last failed write; 0 after a success
  std::uint64_t bytes_written() const;  // into our own journal, so far

 private:
  struct Job {
    std::shared_ptr<const UnsavedSnapshot> text;  // absent: remove the journal
    std::vector<ClaimedJournal> adopted;
    std::uint64_t sequence = 0;
  };
  // A journal folder, and our journal's state in it.
  struct Place {
    std::string dir;
    UniqueFd lock;
    bool on_disk = false;
  };

  // Our journal as last written, open for edits.
  struct Appending {
    std::size_t place = 0;
    OpenJournal file;
    std::uint64_t chain = 0;  // the last checksum in the file
    std::size_t base_bytes = 0, edit_bytes = 0, edits = 0;
  };

  void submit(std::shared_ptr<const UnsavedSnapshot> text, std::optional<ClaimedJournal> adopted);
  void run_worker();
  // Carries a job out; the caller holds io_.
  void carry_out(Job& job);
  // Writes the journal in the first place that takes it and removes it from
  // the others; the first place's error, or 0. The caller holds io_.
  int write_in_places(const UnsavedSnapshot& text, std::string* written_at);
  int write_in(Place& place, const EncodedJournal& journal, UniqueFd* kept);
  // Appends `text` to our journal as an edit of the text it holds; false
  // when the whole text is to be written instead. The caller holds io_.
  bool append_edit(const UnsavedSnapshot& text, std::int64_t now, std::string* written_at);
  void remove_everywhere();
  // Whether our journal is still where we wrote it. The caller holds io_.
  bool still_on_disk() const;
  // The exit's last resorts, without io_: when `folders_too`, a journal
  // under a name of its own in each folder; then beside the document.
  bool write_elsewhere(const UnsavedSnapshot& text, std::string& where, bool folders_too);

  const std::string name_;
  LatestText latest_;

  mutable std::mutex state_;
  std::condition_variable wake_, idle_;
  std::optional<Job> waiting_;
  bool busy_ = false, stopping_ = false;
  std::thread worker_;
  std::uint64_t next_sequence_ = 1;
  std::uint64_t writes_ = 0;
  int last_error_ = 0;
  bool failing_ = false;             // the last write found no place
  std::optional<int> failure_news_;  // a failure not taken yet
  bool lost_at_exit_ = false;
  std::shared_ptr<const TextPieces> lost_text_;  // the text an exit last tried

  // Held while the files change; the worker and the exit path take turns.
  std::timed_mutex io_;
  std::vector<Place> places_;
  std::vector<ClaimedJournal> adopted_;  // to remove after the next success
  std::uint64_t done_sequence_ = 0;      // the newest job carried out
  // The text and file our journal holds now, to tell whether an exit has
  // anything left to write.
  std::shared_ptr<const TextPieces> kept_text_;
  std::optional<std::string> kept_path_;
  std::optional<Appending> appending_;
  std::atomic<std::uint64_t> bytes_written_{0};
};

}  // namespace tl
