#include "recovery/journal_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <limits.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <ctime>
#include <set>

#include "files/file_writes.h"
#include "files/read_regular_file.h"

namespace tl {
namespace {

constexpr std::string_view kJournalSuffix = ".journal";
constexpr std::string_view kLockSuffix = ".lock";
constexpr std::string_view kTempSuffix = ".journal.tmp";
constexpr std::string_view kDamagedSuffix = ".damaged";
constexpr std::string_view kBesideSuffix = ".recuperar";
// Room for a journal's header beside the largest text: the path, the numbers
// and the checksum line.
constexpr std::size_t kHeaderAllowance = 64 * 1024;

std::string in_dir(const std::string& dir, std::string_view file) { return dir + "/" + std::string(file); }

std::string temp_path(const std::string& dir, std::string_view name) {
  return in_dir(dir, std::string(name) + std::string(kTempSuffix));
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() > suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// Looks before it creates: an existing ancestor we may not write into
// (the root, /home) would otherwise answer mkdir with a permission error.
int make_directory(const std::string& dir) {
  struct stat info {};
  if (::stat(dir.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? 0 : ENOTDIR;
  if (::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST) return 0;
  return errno;
}

int write_all(int fd, const EncodedJournal& journal) {
  std::vector<iovec> parts;
  parts.reserve(journal.body.size() + 2);
  auto add = [&](std::string_view bytes) {
    if (!bytes.empty()) parts.push_back({const_cast<char*>(bytes.data()), bytes.size()});
  };
  add(journal.head);
  for (std::string_view piece : journal.body) add(piece);
  add(journal.tail);
  std::size_t first = 0;
  while (first < parts.size()) {
    const int count = static_cast<int>(std::min<std::size_t>(parts.size() - first, IOV_MAX));
    ssize_t put = ::writev(fd, parts.data() + first, count);
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    auto left = static_cast<std::size_t>(put);
    while (first < parts.size() && left >= parts[first].iov_len) left -= parts[first++].iov_len;
    if (first < parts.size()) {
      parts[first].iov_base = static_cast<char*>(parts[first].iov_base) + left;
      parts[first].iov_len -= left;
    }
  }
  return 0;
}

// Created afresh: O_EXCL never follows a link nor reuses a file; what is
// left at the name from an earlier failed write of ours is removed first.
UniqueFd create_private(const std::string& path) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd fd(::open(path.c_str(), flags, 0600));
  if (!fd.valid() && errno == EEXIST && ::unlink(path.c_str()) == 0) fd = UniqueFd(::open(path.c_str(), flags, 0600));
  return fd;
}

bool exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Removes what sits at a lock's name and cannot be a lock: the link itself
// (never what it leads to), the FIFO or socket, an empty folder.
bool remove_foreign(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return ::rmdir(path.c_str()) == 0;
  return ::unlink(path.c_str()) == 0;
}

}  // namespace

std::string new_journal_name() {
  std::uint64_t random = 0;
  if (::getrandom(&random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
    // No entropy to be had: the time still tells two starts of one process id apart.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    random = static_cast<std::uint64_t>(now.tv_sec) * 1000000007u ^ static_cast<std::uint64_t>(now.tv_nsec);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string hex;
  for (int i = 0; i < 16; ++i, random >>= 4) hex += digits[random & 0xF];
  return std::to_string(::getpid()) + "-" + hex;
}

int ensure_private_directory(const std::string& dir) {
  if (dir.empty() || dir.front() != '/') return EINVAL;
  // Ancestors first; each one that is missing is ours to create, and private.
  for (std::size_t slash = dir.find('/', 1); slash != std::string::npos; slash = dir.find('/', slash + 1)) {
    if (int error = make_directory(dir.substr(0, slash))) return error;
  }
  if (int error = make_directory(dir)) return error;
  struct stat info {};
  if (::lstat(dir.c_str(), &info) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ENOTDIR;
  if (info.st_uid != ::geteuid()) return EPERM;
  if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return errno;
  return 0;
}

std::string journal_path(const std::string& dir, std::string_view name) {
  return in_dir(dir, std::string(name) + std::string(kJournalSuffix));
}

std::string lock_path(const std::string& dir, std::string_view name) {
  return in_dir(dir, std::string(name) + std::string(kLockSuffix));
}

std::variant<UniqueFd, LockState> take_lock(const std::string& path) {
  bool cleared = false;
  for (int attempt = 0; attempt < 8; ++attempt) {
    // Looked at before it is opened: opening a device or a FIFO planted at
    // the name could wait or act, and a link would lead elsewhere.
    struct stat named {};
    if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
      if (cleared || !remove_foreign(path, named)) return LockState::Failed;
      cleared = true;
      continue;
    }
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
    if (!fd.valid()) {
      // Replaced by something else between the look and the open: look again.
      if (errno == ELOOP || errno == EISDIR || errno == ENXIO) continue;
      return LockState::Failed;
    }
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      return errno == EWOULDBLOCK ? LockState::Busy : LockState::Failed;
    }
    struct stat held {};
    if (::fstat(fd.get(), &held) != 0 || !S_ISREG(held.st_mode)) return LockState::Failed;
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == held.st_dev && named.st_ino == held.st_ino) return fd;
    // The file was removed (by the process that owned it, done with it)
    // between our open and our lock: try the name again.
  }
  return LockState::Failed;
}

int write_journal_to(const std::string& dir, const std::string& file, const EncodedJournal& journal, UniqueFd* kept) {
  const std::string temp = file + ".tmp";
  UniqueFd fd = create_private(temp);
  if (!fd.valid()) return errno;
  int error = write_all(fd.get(), journal);
  if (!error) error = sync_fd(fd.get());
  if (!error && !kept) error = fd.close_checked();
  if (!error && ::rename(temp.c_str(), file.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temp.c_str());
    return error;
  }
  // The rename must reach the disk too, or a power cut could bring back the old journal.
  UniqueFd dir_fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir_fd.valid()) (void)sync_fd(dir_fd.get());
  if (kept) *kept = std::move(fd);
  return 0;
}

int write_journal_file(const std::string& dir, std::string_view name, const EncodedJournal& journal, UniqueFd* kept) {
  return write_journal_to(dir, journal_path(dir, name), journal, kept);
}

int append_to_journal(OpenJournal& open, std::string_view bytes) {
  // Removed or replaced under us (a tool, the user): the name must get the
  // whole text again, not an edit of a base it no longer holds.
  struct stat held {}, named {};
  if (!open.fd.valid() || ::fstat(open.fd.get(), &held) != 0) return EBADF;
  if (::lstat(open.file.c_str(), &named) != 0) return errno;
  if (named.st_dev != held.st_dev || named.st_ino != held.st_ino) return ENOENT;
  if (static_cast<std::uint64_t>(held.st_size) != open.size) return EIO;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::pwrite(open.fd.get(), bytes.data() + done, bytes.size() - done,
                                 static_cast<off_t>(open.size + done));
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (put == 0) return EIO;
    done += static_cast<std::size_t>(put);
  }
  if (bytes.empty()) return 0;  // what is there was made durable when written
  // The size is part of what fdatasync makes durable: no fsync of the rest.
  while (::fdatasync(open.fd.get()) != 0) {
    if (errno != EINTR) return errno;
  }
  open.size += bytes.size();
  return 0;
}

std::optional<BesideDocument> beside_document(const std::string& given) {
  std::string document = given;
  if (!document.empty() && document.front() != '/') {
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return std::nullopt;
    document = std::string(cwd) + "/" + document;
  }
  const std::size_t slash = document.rfind('/');
  if (slash == std::string::npos || slash + 1 == document.size()) return std::nullopt;
  const std::string name = document.substr(slash + 1);
  if (name == "." || name == "..") return std::nullopt;
  std::string dir = slash == 0 ? "/" : document.substr(0, slash);
  std::string file = (slash == 0 ? std::string() : dir) + "/." + name + std::string(kBesideSuffix);
  return BesideDocument{std::move(dir), std::move(file)};
}

std::optional<ClaimedJournal> find_beside(const std::string& document) {
  auto beside = beside_document(document);
  if (!beside || !exists(beside->file)) return std::nullopt;
  return ClaimedJournal{beside->dir, "", UniqueFd(), beside->file};
}

std::vector<JournalCandidate> list_left_behind(const std::string& dir, std::string_view own_name) {
  std::set<std::string> journals, others;
  if (DIR* listing = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(listing)) {
      std::string_view file = entry->d_name;
      if (ends_with(file, kJournalSuffix)) {
        journals.emplace(file.substr(0, file.size() - kJournalSuffix.size()));
      } else if (ends_with(file, kLockSuffix)) {
        others.emplace(file.substr(0, file.size() - kLockSuffix.size()));
      } else if (ends_with(file, kTempSuffix)) {
        others.emplace(file.substr(0, file.size() - kTempSuffix.size()));
      }
    }
    ::closedir(listing);
  }

  struct Found {
    JournalCandidate candidate;
    std::int64_t modified = 0;
  };
  std::vector<Found> found;
  for (const std::string& name : journals) {
    if (name == own_name) continue;
    struct stat info {};
    if (::lstat(journal_path(dir, name).c_str(), &info) != 0) continue;
    found.push_back({JournalCandidate{dir, name},
                     static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
  }
  // Locks and temporary files of dead owners that left no journal hold no text.
  for (const std::string& name : others) {
    if (name == own_name || journals.count(name)) continue;
    auto lock = take_lock(lock_path(dir, name));
    if (!std::holds_alternative<UniqueFd>(lock)) continue;
    if (exists(journal_path(dir, name))) continue;  // written meanwhile: offered next time
    ::unlink(temp_path(dir, name).c_str());
    ::unlink(lock_path(dir, name).c_str());
  }

  std::stable_sort(found.begin(), found.end(), [](const Found& a, const Found& b) { return a.modified > b.modified; });
  std::vector<JournalCandidate> out;
  out.reserve(found.size());
  for (Found& f : found) out.push_back(std::move(f.candidate));
  return out;
}

std::optional<ClaimedJournal> claim(const JournalCandidate& candidate) {
  const std::string& dir = candidate.dir;
  const std::string& name = candidate.name;
  auto lock = take_lock(lock_path(dir, name));
  if (!std::holds_alternative<UniqueFd>(lock)) return std::nullopt;  // alive, or not ours to judge
  // The dead owner's unfinished write; its journal holds the last whole text.
  ::unlink(temp_path(dir, name).c_str());
  const std::string file = journal_path(dir, name);
  if (!exists(file)) {
    // Adopted and removed by another start meanwhile.
    ::unlink(lock_path(dir, name).c_str());
    return std::nullopt;
  }
  return ClaimedJournal{dir, name, std::move(std::get<UniqueFd>(lock)), file};
}

std::vector<ClaimedJournal> claim_left_behind(const std::string& dir, std::string_view own_name) {
  std::vector<ClaimedJournal> out;
  for (const JournalCandidate& candidate : list_left_behind(dir, own_name)) {
    if (auto claimed = claim(candidate)) out.push_back(std::move(*claimed));
  }
  return out;
}

std::size_t max_journal_bytes() {
  return max_document_bytes + kHeaderAllowance + kMostJournalEditBytes + kMostJournalEdits * kJournalEditLines;
}

DecodedJournal read_claimed(const ClaimedJournal& claimed) {
  // A link in the journal's place is no journal of ours, wherever it leads.
  struct stat info {};
  if (::lstat(claimed.file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return JournalProblem::Damaged;
  BytesResult read = read_regular_file(claimed.file, max_journal_bytes());
  auto* bytes = std::get_if<std::string>(&read);
  if (!bytes) return JournalProblem::Damaged;
  DecodedJournal decoded = decode_journal(std::move(*bytes));
  // A text the editor would refuse to open as a document.
  auto* contents = std::get_if<JournalContents>(&decoded);
  if (contents && contents->unsaved.text.size() > max_document_bytes) return JournalProblem::Damaged;
  return decoded;
}

void remove_claimed(ClaimedJournal claimed) {
  // The journal goes first: a start that takes the lock file after this
  // finds nothing to offer.
  ::unlink(claimed.file.c_str());
  if (claimed.lock.valid()) ::unlink(lock_path(claimed.dir, claimed.name).c_str());
}

void set_aside(ClaimedJournal claimed) {
  const std::string aside = claimed.lock.valid() ? in_dir(claimed.dir, claimed.name + std::string(kDamagedSuffix))
                                                 : claimed.file + std::string(kDamagedSuffix);
  if (::rename(claimed.file.c_str(), aside.c_str()) == 0 && claimed.lock.valid())
    ::unlink(lock_path(claimed.dir, claimed.name).c_str());
}

}  // namespace tl
