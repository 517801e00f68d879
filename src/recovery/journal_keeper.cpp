/*
 * Turns the editor's reports about the document into hand-overs and removals at the store. A new
 * revision of a dirty text starts or extends a wait, and update hands the text over once
 * next_wake_time is reached; a text that became clean or was discarded ends the wait and drops the
 * journal. waiting_ and journal_live_ carry this state from call to call.
 */
#include "recovery/journal_keeper.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "recovery/journal_store.h"

namespace tl {
namespace {

// A path given relative on the command line means nothing to the next
// start, which may run in another directory.
std::optional<std::string> absolute(const std::optional<std::string>& path) {
  if (!path || path->empty() || path->front() == '/') return path;
  char cwd[PATH_MAX];
  // Without a working directory the path stays relative rather than being lost.
  if (!::getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + *path;
}

std::shared_ptr<const UnsavedSnapshot> snapshot(const Document& doc, const std::shared_ptr<const TextPieces>& text) {
  return std::make_shared<const UnsavedSnapshot>(
      UnsavedSnapshot{absolute(doc.path), text ? text : std::make_shared<const TextPieces>()});
}

}  // namespace

void JournalKeeper::update(const Document& doc, const std::shared_ptr<const TextPieces>& text, std::uint64_t revision,
                           bool dirty, bool discarded, double now) {
  if (!store_) return;
  store_->latest().set_document(absolute(doc.path), dirty && !discarded);
  if (discarded) {
    drop();
    return;
  }
  if (seen_revision_ != revision) {
    seen_revision_ = revision;
    if (!dirty) {
      drop();
    } else {
      // Set only when a wait begins, so steady typing cannot move the longest-wait limit.
      if (!waiting_) first_change_ = now;
      waiting_ = true;
      last_change_ = now;
    }
  }
  if (waiting_ && now >= next_wake_time()) hand_over(doc, text);
}

void JournalKeeper::hand_over_now(const Document& doc, const std::shared_ptr<const TextPieces>& text, bool dirty,
                                  bool discarded) {
  if (!store_ || !waiting_ || !dirty || discarded) return;
  hand_over(doc, text);
}

void JournalKeeper::note_document(const Document& doc, bool dirty) {
  if (store_) store_->latest().set_document(absolute(doc.path), dirty);
}

bool JournalKeeper::keep_before_exit(const Document& doc, bool dirty, bool discarded) {
  if (!store_) return true;
  waiting_ = false;
  store_->latest().set_document(absolute(doc.path), dirty && !discarded);
  return store_->keep_latest_now();
}

void JournalKeeper::adopt(const Document& doc, const std::shared_ptr<const TextPieces>& text, std::uint64_t revision,
                          bool dirty, ClaimedJournal old) {
  if (!store_) return;
  // Marks this revision as seen, so the next update does not queue the text just handed to
  // keep_adopted again.
  seen_revision_ = revision;
  waiting_ = false;
  if (dirty) {
    store_->keep_adopted(snapshot(doc, text), std::move(old));
    journal_live_ = true;
  } else {
    // The file already holds the recovered text: nothing to keep.
    remove_claimed(std::move(old));
  }
}

double JournalKeeper::next_wake_time() const {
  if (!waiting_) return std::numeric_limits<double>::infinity();
  // With changes from 0 s to 9 s, the quiet limit is 11 but the longest wait ends at 10, so 10 is
  // returned.
  return std::min(last_change_ + kQuietSeconds, first_change_ + kLongestWaitSeconds);
}

void JournalKeeper::hand_over(const Document& doc, const std::shared_ptr<const TextPieces>& text) {
  store_->keep(snapshot(doc, text));
  waiting_ = false;
  journal_live_ = true;
}

void JournalKeeper::drop() {
  waiting_ = false;
  // Clean revisions come here too; without a live journal the store need not be asked, which could
  // wait for a write.
  if (!journal_live_) return;
  store_->drop();
  journal_live_ = false;
}

}  // namespace tl
