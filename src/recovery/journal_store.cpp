#include "recovery/journal_store.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <ctime>

#include "recovery/journal_format.h"

namespace tl {
namespace {

constexpr auto kDropWait = std::chrono::milliseconds(250);

}  // namespace

JournalStore::JournalStore(std::string directory, std::string name)
    : directory_(std::move(directory)), name_(std::move(name)) {}

JournalStore::~JournalStore() {
  {
    std::lock_guard lock(state_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard io(io_);
  if (own_lock_.valid() && !on_disk_) ::unlink(lock_path(directory_, name_).c_str());
}

void JournalStore::keep(std::shared_ptr<const UnsavedText> text) { submit(std::move(text), std::nullopt); }

void JournalStore::keep_adopted(std::shared_ptr<const UnsavedText> text, ClaimedJournal adopted) {
  submit(std::move(text), std::move(adopted));
}

void JournalStore::drop() {
  // Removed before returning: a journal that outlived the save that made it
  // pointless (the process killed just after the save) would offer an older
  // text than the file holds. A write under way is waited for, briefly (the
  // frame that saved has just waited for a write of the same text); one that
  // takes longer leaves the removal to the worker.
  Job job;
  {
    std::lock_guard lock(state_);
    last_ = nullptr;
    if (waiting_) {
      job.adopted = std::move(waiting_->adopted);
      waiting_.reset();
    }
    job.sequence = next_sequence_++;
  }
  if (io_.try_lock_for(kDropWait)) {
    std::lock_guard io(io_, std::adopt_lock);
    carry_out(job);
    return;
  }
  {
    std::lock_guard lock(state_);
    waiting_.emplace(std::move(job));
    if (!worker_.joinable()) worker_ = std::thread([this] { run_worker(); });
  }
  wake_.notify_one();
}

void JournalStore::submit(std::shared_ptr<const UnsavedText> text, std::optional<ClaimedJournal> adopted) {
  {
    std::lock_guard lock(state_);
    last_ = text;
    if (!waiting_) waiting_.emplace();
    waiting_->text = std::move(text);
    // A newer hand-over replaces the text, never the journals still to be
    // removed once it is safe.
    if (adopted) waiting_->adopted.push_back(std::move(*adopted));
    waiting_->sequence = next_sequence_++;
    if (!worker_.joinable()) worker_ = std::thread([this] { run_worker(); });
  }
  wake_.notify_one();
}

void JournalStore::run_worker() {
  std::unique_lock lock(state_);
  for (;;) {
    wake_.wait(lock, [this] { return waiting_ || stopping_; });
    if (!waiting_) return;
    Job job = std::move(*waiting_);
    waiting_.reset();
    busy_ = true;
    lock.unlock();
    {
      std::lock_guard io(io_);
      carry_out(job);
    }
    lock.lock();
    busy_ = false;
    idle_.notify_all();
  }
}

void JournalStore::carry_out(Job& job) {
  for (ClaimedJournal& adopted : job.adopted) adopted_.push_back(std::move(adopted));
  job.adopted.clear();
  // An exit path may have written a newer text while this job waited for io_.
  if (job.sequence < done_sequence_) return;
  done_sequence_ = job.sequence;
  int error = 0;
  if (job.text) {
    if (!own_lock_.valid()) {
      error = ensure_private_directory(directory_);
      if (!error) {
        auto lock = take_lock(lock_path(directory_, name_));
        if (auto* fd = std::get_if<UniqueFd>(&lock)) own_lock_ = std::move(*fd);
        else error = EAGAIN;
      }
    }
    if (!error) error = write_journal_file(directory_, name_, encode_journal(*job.text, std::time(nullptr)));
    if (!error) on_disk_ = true;
  } else if (on_disk_) {
    ::unlink(journal_path(directory_, name_).c_str());
    on_disk_ = false;
  }
  // Adopted journals go only once their text is safe in ours (or needs no
  // keeping); after a failed write they wait for the next success.
  if (!error) {
    for (ClaimedJournal& adopted : adopted_) remove_claimed(std::move(adopted));
    adopted_.clear();
  }
  std::lock_guard lock(state_);
  last_error_ = error;
  if (job.text && !error) ++writes_;
}

void JournalStore::keep_before_exit(std::shared_ptr<const UnsavedText> text) {
  Job job;
  {
    std::lock_guard lock(state_);
    last_ = text;
    job.text = std::move(text);
    if (waiting_) {
      job.adopted = std::move(waiting_->adopted);
      waiting_.reset();
    }
    job.sequence = next_sequence_++;
  }
  {
    std::lock_guard io(io_);
    carry_out(job);
  }
  std::lock_guard lock(state_);
  kept_before_exit_ = true;
}

bool JournalStore::kept_before_exit() const {
  std::lock_guard lock(state_);
  return kept_before_exit_;
}

void JournalStore::keep_last_for_exit() {
  Job job;
  {
    std::lock_guard lock(state_);
    if (kept_before_exit_ || !last_) return;
    job.text = last_;
    job.sequence = next_sequence_++;
  }
  // A write stuck on a dead disk must not keep the process alive.
  if (!io_.try_lock_for(std::chrono::seconds(1))) return;
  std::lock_guard io(io_, std::adopt_lock);
  carry_out(job);
}

void JournalStore::wait_idle() {
  std::unique_lock lock(state_);
  idle_.wait(lock, [this] { return !busy_ && !waiting_; });
}

std::uint64_t JournalStore::writes() const {
  std::lock_guard lock(state_);
  return writes_;
}

int JournalStore::last_error() const {
  std::lock_guard lock(state_);
  return last_error_;
}

}  // namespace tl
