#include "recovery/journal_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>

#include "files/file_error.h"
#include "log/log_line.h"
#include "recovery/journal_format.h"
#include "recovery/text_change.h"

namespace tl {
namespace {

constexpr auto kDropWait = std::chrono::milliseconds(250);
// How long an exit waits for a write under way before it writes elsewhere.
constexpr auto kExitWait = std::chrono::seconds(1);
// An exit's journal when our own name is held by a write that is stuck.
constexpr std::string_view kExitSuffix = "-fim";

std::string reason(int error) { return os_error(error).text; }

}  // namespace

JournalStore::JournalStore(std::vector<std::string> directories, std::string name) : name_(std::move(name)) {
  for (std::string& dir : directories) places_.push_back(Place{std::move(dir), UniqueFd(), false});
  if (places_.empty()) places_.push_back(Place{});
}

JournalStore::~JournalStore() {
  {
    std::lock_guard lock(state_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard io(io_);
  for (Place& place : places_) {
    if (place.lock.valid() && !place.on_disk) ::unlink(lock_path(place.dir, name_).c_str());
  }
}

std::vector<std::string> JournalStore::directories() const {
  std::vector<std::string> out;
  for (const Place& place : places_) out.push_back(place.dir);
  return out;
}

void JournalStore::keep(std::shared_ptr<const UnsavedSnapshot> text) { submit(std::move(text), std::nullopt); }

void JournalStore::keep_adopted(std::shared_ptr<const UnsavedSnapshot> text, ClaimedJournal adopted) {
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

std::optional<int> JournalStore::take_failure() {
  std::lock_guard lock(state_);
  return std::exchange(failure_news_, std::nullopt);
}

void JournalStore::submit(std::shared_ptr<const UnsavedSnapshot> text, std::optional<ClaimedJournal> adopted) {
  {
    std::lock_guard lock(state_);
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

int JournalStore::write_in(Place& place, const EncodedJournal& journal, UniqueFd* kept) {
  // Twice: a folder removed or replaced under us since our first write is
  // made again, with a lock of its own.
  int error = 0;
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!place.lock.valid()) {
      if ((error = ensure_private_directory(place.dir))) return error;
      auto lock = take_lock(lock_path(place.dir, name_));
      if (auto* fd = std::get_if<UniqueFd>(&lock)) {
        place.lock = std::move(*fd);
      } else {
        return errno ? errno : EIO;
      }
    }
    error = write_journal_file(place.dir, name_, journal, kept);
    if (!error) return 0;
    if (error != ENOENT && error != ENOTDIR) return error;
    place.lock.reset();
  }
  return error;
}

bool JournalStore::append_edit(const UnsavedSnapshot& text, std::int64_t now, std::string* written_at) {
  if (!appending_ || !kept_text_ || kept_path_ != text.path) return false;
  Appending& a = *appending_;
  if (!places_[a.place].on_disk || a.edits >= kMostJournalEdits) return false;
  // Edits up to the base's own size (a small text is cheap to write anew),
  // and never more than a reader takes.
  const std::size_t most = std::min(std::max(a.base_bytes, std::size_t{64} << 10), kMostJournalEditBytes);
  if (a.edit_bytes >= most) return false;
  const std::size_t room = most - a.edit_bytes;
  // The pieces compared may hold more than the edit found in them (a key
  // remakes a whole piece): room for a few of them beyond the edit's own.
  auto changes = changes_between(*kept_text_, *text.text, std::max(room, 4 * TextPieces::kPieceBytes));
  if (!changes || a.edits + changes->size() > kMostJournalEdits) return false;
  // No change still asks whether the journal is there, and ours, as written.
  std::uint64_t chain = a.chain;
  const std::string edits = changes->empty() ? std::string() : encode_journal_edits(*changes, now, chain);
  if (edits.size() > room || append_to_journal(a.file, edits) != 0) return false;
  a.chain = chain;
  a.edit_bytes += edits.size();
  a.edits += changes->size();
  bytes_written_ += edits.size();
  kept_text_ = text.text;
  if (written_at) *written_at = a.file.file;
  return true;
}

int JournalStore::write_in_places(const UnsavedSnapshot& text, std::string* written_at) {
  const std::int64_t now = std::time(nullptr);
  if (append_edit(text, now, written_at)) return 0;
  appending_.reset();
  const EncodedJournal journal = encode_journal(text.path, *text.text, now);
  int first_error = 0;
  for (std::size_t i = 0; i < places_.size(); ++i) {
    UniqueFd kept;
    const int error = places_[i].dir.empty() ? EINVAL : write_in(places_[i], journal, &kept);
    if (error) {
      if (!first_error) first_error = error;
      if (written_at) log_line("não foi possível gravar a cópia de segurança do texto em " + places_[i].dir + ": " + reason(error));
      continue;
    }
    places_[i].on_disk = true;
    // Only the newest text may be offered at the next start.
    for (std::size_t j = 0; j < places_.size(); ++j) {
      if (j == i || !places_[j].on_disk) continue;
      ::unlink(journal_path(places_[j].dir, name_).c_str());
      places_[j].on_disk = false;
    }
    kept_text_ = text.text;
    kept_path_ = text.path;
    std::size_t size = journal.head.size() + journal.tail.size();
    for (std::string_view piece : journal.body) size += piece.size();
    bytes_written_ += size;
    appending_ = Appending{i, OpenJournal{std::move(kept), journal_path(places_[i].dir, name_), size},
                           journal.checksum, text.text->size(), 0, 0};
    if (written_at) *written_at = journal_path(places_[i].dir, name_);
    return 0;
  }
  return first_error ? first_error : EINVAL;
}

void JournalStore::remove_everywhere() {
  for (Place& place : places_) {
    if (!place.on_disk) continue;
    ::unlink(journal_path(place.dir, name_).c_str());
    place.on_disk = false;
  }
  appending_.reset();
  kept_text_ = nullptr;
  kept_path_.reset();
}

void JournalStore::carry_out(Job& job) {
  for (ClaimedJournal& adopted : job.adopted) adopted_.push_back(std::move(adopted));
  job.adopted.clear();
  // An exit may have written a newer text while this job waited for io_.
  if (job.sequence < done_sequence_) return;
  done_sequence_ = job.sequence;
  int error = 0;
  if (job.text) {
    error = write_in_places(*job.text, nullptr);
  } else {
    remove_everywhere();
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
  // Told once, when writes start failing; a success ends the run.
  if (error && !failing_) failure_news_ = error;
  failing_ = error != 0;
}

bool JournalStore::still_on_disk() const {
  for (const Place& place : places_) {
    struct stat info {};
    if (place.on_disk && ::lstat(journal_path(place.dir, name_).c_str(), &info) == 0) return true;
  }
  return false;
}

bool JournalStore::write_elsewhere(const UnsavedSnapshot& text, std::string& where, bool folders_too) {
  const EncodedJournal journal = encode_journal(text.path, *text.text, std::time(nullptr));
  const std::string own = name_ + std::string(kExitSuffix);
  for (const Place& place : places_) {
    if (!folders_too || place.dir.empty()) continue;
    int error = ensure_private_directory(place.dir);
    if (!error) error = write_journal_file(place.dir, own, journal);
    if (!error) {
      where = journal_path(place.dir, own);
      return true;
    }
    log_line("não foi possível gravar a cópia de segurança do texto em " + place.dir + ": " + reason(error));
  }
  if (!text.path) return false;
  auto beside = beside_document(*text.path);
  if (!beside) return false;
  if (int error = write_journal_to(beside->dir, beside->file, journal)) {
    log_line("não foi possível gravar a cópia de segurança do texto em " + beside->file + ": " + reason(error));
    return false;
  }
  where = beside->file;
  return true;
}

bool JournalStore::keep_latest_now() {
  const LatestText::Snapshot latest = latest_.get();
  std::uint64_t sequence = 0;
  {
    std::lock_guard lock(state_);
    sequence = next_sequence_++;
  }
  std::unique_lock io(io_, std::defer_lock);
  const bool have_io = io.try_lock_for(kExitWait);
  if (!latest.unsaved) {
    // Nothing to keep; a journal of an older text would only be offered in vain.
    if (have_io && sequence > done_sequence_) {
      done_sequence_ = sequence;
      remove_everywhere();
    }
    return true;
  }
  const UnsavedSnapshot text{latest.path, latest.text};
  {
    // The same text already found no place (the signal's thread tried,
    // then the event loop): trying again would only say so twice.
    std::lock_guard lock(state_);
    if (lost_at_exit_ && lost_text_ == latest.text) return false;
    lost_text_ = latest.text;
  }
  std::string where;
  bool kept = false;
  if (have_io) {
    // On disk already, unless someone removed it meanwhile.
    if (kept_text_ == latest.text && kept_path_ == latest.path && still_on_disk()) return true;
    done_sequence_ = std::max(done_sequence_, sequence);
    kept = write_in_places(text, &where) == 0;
    if (kept) {
      for (ClaimedJournal& adopted : adopted_) remove_claimed(std::move(adopted));
      adopted_.clear();
    }
  } else {
    log_line("a gravação da cópia de segurança do texto não terminou a tempo");
  }
  const bool first_place = kept && where == journal_path(places_.front().dir, name_);
  if (!kept) kept = write_elsewhere(text, where, /*folders_too=*/!have_io);
  if (kept && !first_place) log_line("o texto não salvo foi guardado em " + where);
  if (!kept) log_line("o texto não salvo se perdeu: nenhum lugar pôde guardá-lo");
  std::lock_guard lock(state_);
  lost_at_exit_ = !kept;
  return kept;
}

bool JournalStore::lost_at_exit() const {
  std::lock_guard lock(state_);
  return lost_at_exit_;
}

void JournalStore::wait_idle() {
  std::unique_lock lock(state_);
  idle_.wait(lock, [this] { return !busy_ && !waiting_; });
}

std::uint64_t JournalStore::writes() const {
  std::lock_guard lock(state_);
  return writes_;
}

std::uint64_t JournalStore::bytes_written() const { return bytes_written_; }

int JournalStore::last_error() const {
  std::lock_guard lock(state_);
  return last_error_;
}

}  // namespace tl
