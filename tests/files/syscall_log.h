#pragma once
// A record of the calls that make a save private and durable, and a way to
// make some of them fail. This test program defines open, openat, fchmod,
// fsync, rename, renameat and renameat2 itself (forwarding to the C library),
// so the order in which the save creates, widens, flushes and renames files
// can be checked directly: a crash that kills only the process cannot show a
// missing flush, and a file born readable by others is harmless in every test
// but a real attack.
#include <functional>
#include <string>
#include <vector>

namespace tl::test {

// While a SyscallLog is alive, every file created through open is recorded as
// "create <path> <octal mode it got>", every fchmod as "fchmod <path of the
// descriptor> <octal mode>", every fsync as "fsync <path of the descriptor>"
// and every rename as "rename <from> -> <to>". The *at forms are recorded
// the same way, their names joined to the path of their folder's descriptor
// (which the system gives with every link resolved).
class SyscallLog {
 public:
  SyscallLog();
  ~SyscallLog();
  SyscallLog(const SyscallLog&) = delete;
  SyscallLog& operator=(const SyscallLog&) = delete;

  const std::vector<std::string>& events() const;
};

// While alive, fchmod fails with `fchmod_error`, fsync of a directory with
// `directory_fsync_error` and every rename with `rename_error`, as on file
// systems that keep no modes or cannot flush directories; 0 leaves the call
// alone.
class SyscallFaults {
 public:
  SyscallFaults(int fchmod_error, int directory_fsync_error, int rename_error = 0);
  ~SyscallFaults();
  SyscallFaults(const SyscallFaults&) = delete;
  SyscallFaults& operator=(const SyscallFaults&) = delete;
};

// While alive, `act` runs once, when a regular file is first flushed: in a
// save, after the temporary file is written and before the rename, the
// moment for another program to plant something at the target.
class WhileFlushing {
 public:
  explicit WhileFlushing(std::function<void()> act);
  ~WhileFlushing();
  WhileFlushing(const WhileFlushing&) = delete;
  WhileFlushing& operator=(const WhileFlushing&) = delete;
};

}  // namespace tl::test
