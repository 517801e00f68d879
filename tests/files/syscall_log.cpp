/*
 * Stands in for the C library's file calls within the test program, to record them, make them fail
 * or run an action in the middle of a save. The classes set three shared variables in their
 * constructors and reset them in their destructors. The extern "C" functions read those variables
 * at each call, then pass the call on to the library unless a fault is set. With none of the
 * objects alive, calls are simply forwarded. The variables have no locking, and each kind of
 * object is meant to be alive one at a time.
 */
#include "syscall_log.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <utility>

namespace tl::test {
namespace {

std::vector<std::string>* active_log = nullptr;

// Each field is an errno value to report, and 0 lets the call through.
struct Faults {
  int fchmod_error = 0;
  int directory_fsync_error = 0;
  int rename_error = 0;
};
Faults active_faults;

std::function<void()> flush_action;

// Linux exposes each open descriptor as a link under /proc/self/fd. readlink does not end its
// result with a NUL, so the string is built from the returned length.
std::string path_of_descriptor(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t got = ::readlink(link, target, sizeof target);
  return got < 0 ? "?" : std::string(target, static_cast<std::size_t>(got));
}

// The mask drops the file type bits that st_mode also holds, so a private regular file is written
// as 0600.
std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

// A name as the *at calls take it, spelled as a path.
std::string path_at(int dir_fd, const char* name) {
  // An absolute name ignores the folder descriptor, and AT_FDCWD is no real descriptor to look up;
  // in both cases the name is recorded as given.
  if (name[0] == '/' || dir_fd == AT_FDCWD) return name;
  return path_of_descriptor(dir_fd) + "/" + name;
}

bool is_directory(int fd) {
  struct stat info {};
  return ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
}

template <typename Function>
Function next_definition(const char* name) {
  // RTLD_NEXT skips the definition in this program and finds the next one, the library's. Calling
  // the function by its plain name would come back here and recurse without end.
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

SyscallLog::SyscallLog() {
  // The events sit in one static vector that a new log clears, so a second log would wipe the
  // record of the first, and its end would stop recording for both.
  static std::vector<std::string> events;
  events.clear();
  active_log = &events;
}

SyscallLog::~SyscallLog() { active_log = nullptr; }

const std::vector<std::string>& SyscallLog::events() const { return *active_log; }

SyscallFaults::SyscallFaults(int fchmod_error, int directory_fsync_error, int rename_error) {
  active_faults = {fchmod_error, directory_fsync_error, rename_error};
}

SyscallFaults::~SyscallFaults() { active_faults = {}; }

WhileFlushing::WhileFlushing(std::function<void()> act) { flush_action = std::move(act); }

WhileFlushing::~WhileFlushing() { flush_action = nullptr; }

}  // namespace tl::test

using tl::test::active_faults;
using tl::test::active_log;
using tl::test::flush_action;

extern "C" int open(const char* path, int flags, ...) {
  static auto real = tl::test::next_definition<int (*)(const char*, int, ...)>("open");
  mode_t mode = 0;
  // The mode argument exists only when a file may be created, and reading it otherwise is
  // undefined. O_TMPFILE contains the bits of O_DIRECTORY, so the whole value is compared; testing
  // for a nonzero result would match a plain directory open.
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  int fd = real(path, flags, mode);
  // The test is on the O_CREAT flag, so opening an existing file with it is recorded as well.
  if (active_log && fd >= 0 && (flags & O_CREAT) != 0) {
    struct stat info {};
    int saved = errno;
    // The mode is read back from the file, so it shows the effect of the umask and not just what
    // the caller asked for.
    if (::fstat(fd, &info) == 0) active_log->push_back(std::string("create ") + path + " " + tl::test::octal(info.st_mode));
    errno = saved;
  }
  return fd;
}

extern "C" int openat(int dir_fd, const char* path, int flags, ...) {
  static auto real = tl::test::next_definition<int (*)(int, const char*, int, ...)>("openat");
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
    va_list rest;
    va_start(rest, flags);
    mode = va_arg(rest, mode_t);
    va_end(rest);
  }
  int fd = real(dir_fd, path, flags, mode);
  if (active_log && fd >= 0 && (flags & O_CREAT) != 0) {
    struct stat info {};
    int saved = errno;
    if (::fstat(fd, &info) == 0)
      active_log->push_back("create " + tl::test::path_at(dir_fd, path) + " " + tl::test::octal(info.st_mode));
    errno = saved;
  }
  return fd;
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
  static auto real = tl::test::next_definition<int (*)(int, mode_t)>("fchmod");
  // Recorded before the fault is applied, so a call made to fail appears in the log too.
  if (active_log) active_log->push_back("fchmod " + tl::test::path_of_descriptor(fd) + " " + tl::test::octal(mode));
  if (active_faults.fchmod_error != 0) {
    errno = active_faults.fchmod_error;
    return -1;
  }
  return real(fd, mode);
}

extern "C" int fsync(int fd) {
  static auto real = tl::test::next_definition<int (*)(int)>("fsync");
  if (active_log) active_log->push_back("fsync " + tl::test::path_of_descriptor(fd));
  // The action is taken out of the variable before it runs, so an fsync inside it cannot start it
  // again. It runs after the event is recorded and before the real flush. Flushing a directory
  // does not trigger it.
  if (flush_action && !tl::test::is_directory(fd)) std::exchange(flush_action, nullptr)();
  if (active_faults.directory_fsync_error != 0 && tl::test::is_directory(fd)) {
    errno = active_faults.directory_fsync_error;
    return -1;
  }
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto real = tl::test::next_definition<int (*)(const char*, const char*)>("rename");
  if (active_log) active_log->push_back(std::string("rename ") + from + " -> " + to);
  if (active_faults.rename_error != 0) {
    errno = active_faults.rename_error;
    return -1;
  }
  return real(from, to);
}

// Recorded under the same word as a plain rename, so a test need not know which form the save
// used. The flags are passed on but do not appear in the log.
extern "C" int renameat2(int from_dir, const char* from, int to_dir, const char* to, unsigned int flags) noexcept {
  static auto real = tl::test::next_definition<int (*)(int, const char*, int, const char*, unsigned int)>("renameat2");
  if (active_log)
    active_log->push_back("rename " + tl::test::path_at(from_dir, from) + " -> " + tl::test::path_at(to_dir, to));
  if (active_faults.rename_error != 0) {
    errno = active_faults.rename_error;
    return -1;
  }
  return real(from_dir, from, to_dir, to, flags);
}

extern "C" int renameat(int from_dir, const char* from, int to_dir, const char* to) noexcept {
  // Goes through the function above, which records the call and applies the fault once.
  return renameat2(from_dir, from, to_dir, to, 0);
}
