#pragma once
// A record of the calls that make a save durable. This test program defines
// fsync and rename itself (forwarding to the C library), so the order in
// which the save flushes files and renames them can be checked directly:
// a crash that kills only the process cannot show a missing flush.
#include <string>
#include <vector>

namespace tl::testing {

// While a SyscallLog is alive, every fsync is recorded as "fsync <path of the
// descriptor>" and every rename as "rename <from> -> <to>".
class SyscallLog {
 public:
  SyscallLog();
  ~SyscallLog();
  SyscallLog(const SyscallLog&) = delete;
  SyscallLog& operator=(const SyscallLog&) = delete;

  const std::vector<std::string>& events() const;
};

}  // namespace tl::testing
