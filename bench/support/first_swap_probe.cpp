// Preloaded (LD_PRELOAD) into the floor window and the editor by the start-up
// benchmark: when the program presents its first frame, this notes the
// monotonic clock and the process's resident memory (peak and current) into
// the file named by TL_BENCH_PROBE_OUT, as
//   swap_ns=<CLOCK_MONOTONIC ns> vmhwm_kib=<n> vmrss_kib=<n>
//   renderer: <GL_RENDERER of the current context>
// The clock is system-wide, so the driver subtracts the time it noted just
// before starting the program. Nothing else about the program changes.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

using SwapFn = void (*)(void*);
using GetStringFn = const unsigned char* (*)(unsigned);
constexpr unsigned kGlRenderer = 0x1F01;

bool g_done = false;

long status_kib(const char* status, const char* field) {
  const char* at = std::strstr(status, field);
  return at ? std::strtol(at + std::strlen(field), nullptr, 10) : -1;
}

void note_first_swap() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const char* out = std::getenv("TL_BENCH_PROBE_OUT");
  if (!out || !*out) return;
  char status[8192] = {};
  int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ssize_t n = read(fd, status, sizeof status - 1);
    if (n > 0) status[n] = '\0';
    close(fd);
  }
  // The program's GL library is already loaded; ask it which renderer drew.
  const char* renderer = "unknown";
  if (auto get_string = reinterpret_cast<GetStringFn>(dlsym(RTLD_DEFAULT, "glGetString")))
    if (const unsigned char* r = get_string(kGlRenderer)) renderer = reinterpret_cast<const char*>(r);
  char line[512];
  int len = std::snprintf(line, sizeof line, "swap_ns=%lld vmhwm_kib=%ld vmrss_kib=%ld\nrenderer: %s\n",
                          static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
                          status_kib(status, "VmHWM:"), status_kib(status, "VmRSS:"), renderer);
  len = std::min(len, static_cast<int>(sizeof line) - 1);
  fd = open(out, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, line, static_cast<size_t>(len)) != len) std::perror("first_swap_probe");
  close(fd);
}

}  // namespace

// Stands in for SDL's own; the program's call reaches SDL through this.
extern "C" void SDL_GL_SwapWindow(void* window) {
  static SwapFn real = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  if (real) real(window);
  if (!g_done) {
    g_done = true;
    note_first_swap();
  }
}
