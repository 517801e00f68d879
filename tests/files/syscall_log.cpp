#include "syscall_log.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdio>

namespace tl::testing {
namespace {

std::vector<std::string>* active_log = nullptr;

std::string path_of_descriptor(int fd) {
  char link[64];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  char target[PATH_MAX];
  ssize_t got = ::readlink(link, target, sizeof target);
  return got < 0 ? "?" : std::string(target, static_cast<std::size_t>(got));
}

template <typename Function>
Function next_definition(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

SyscallLog::SyscallLog() {
  static std::vector<std::string> events;
  events.clear();
  active_log = &events;
}

SyscallLog::~SyscallLog() { active_log = nullptr; }

const std::vector<std::string>& SyscallLog::events() const { return *active_log; }

}  // namespace tl::testing

using tl::testing::active_log;

extern "C" int fsync(int fd) {
  static auto real = tl::testing::next_definition<int (*)(int)>("fsync");
  if (active_log) active_log->push_back("fsync " + tl::testing::path_of_descriptor(fd));
  return real(fd);
}

extern "C" int rename(const char* from, const char* to) noexcept {
  static auto real = tl::testing::next_definition<int (*)(const char*, const char*)>("rename");
  if (active_log) active_log->push_back(std::string("rename ") + from + " -> " + to);
  return real(from, to);
}
