// Key to pixels: the time from a key press to the first change of a window's
// pixels on the X display in DISPLAY, which is what a user feels when typing,
// where the frame benchmarks measure only the CPU cost of a frame.
//
//   key_latency --label NAME [--keys N] [options] -- PROGRAM ARGS...   starts PROGRAM, measures, kills it
//   key_latency --label NAME [--keys N] [options] --pid PID | --class WM_CLASS
//
// The window is found by its owner's process id (_NET_WM_PID) or by WM_CLASS,
// and watched through the Damage extension. Once the window is idle (no
// damage and, when the process is known, next to no CPU for --settle-ms), it
// gets the keyboard focus and, N times: the monotonic clock is read, a press
// and release of the letter 'a' is sent through XTEST, and the first damage
// report after it stops the clock. Between keys the window must go idle again
// (--quiet-ms); a key with no damage within --timeout-ms counts as a timeout.
// The damage reports up to that idle moment are the key's frames.
//
// A program may also draw on a timer of its own that restarts with each key,
// as the editor's caret blinks every 500 ms after the last key. Given that
// period (--timer-period-ms), no key is sent close to a multiple of it after
// the previous key: that key would be timed by the timer's frame.
//
// With --caret-end, Ctrl+End is pressed once before the keys (after the
// window is idle, which it must be again before the first key): the keys
// are typed at the end of the text instead of its start.
//
// Prints "key value" lines under latency.NAME for the report on standard
// output (the started program's own output goes to standard error), and a
// readable summary on standard error. Exits non-zero when no key could be
// measured.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/window_damage.h"

namespace {

using bench::Clock;
using Ms = std::chrono::milliseconds;

// Where the pointer rests during the run, from the window's top-left corner:
// over the editor pane in both Editor and Split view.
constexpr int kPointerX = 295;
constexpr int kPointerY = 420;
// While waiting for quiet, a program that used more than this share of a
// core is still at work, even if it has not drawn anything yet.
constexpr double kBusyShare = 0.05;
// How far from a timer frame's due time a key must stay: a little before it,
// and longer after it, as the frame may be late and takes a while to draw.
constexpr Ms kTimerGuardBefore{50};
constexpr Ms kTimerGuardAfter{100};

struct Options {
  std::string label;
  int keys = 40;
  Ms settle{1500};
  Ms quiet{150};
  Ms timeout{2000};
  Ms timer_period{0};
  Ms find_timeout{60000};
  bool caret_end = false;
  bench::WindowMatch match;
  std::vector<char*> command;
};

void usage() {
  std::fprintf(stderr,
               "usage: key_latency --label NAME [--keys N] [--settle-ms MS] [--quiet-ms MS] [--timeout-ms MS]\n"
               "                   [--timer-period-ms MS] [--caret-end]\n"
               "                   (-- PROGRAM ARGS... | --pid PID | --class WM_CLASS)\n");
}

std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      o.command.assign(argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--caret-end") {
      o.caret_end = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    if (arg == "--label") o.label = value;
    else if (arg == "--keys") o.keys = std::atoi(value);
    else if (arg == "--settle-ms") o.settle = Ms(std::atoi(value));
    else if (arg == "--quiet-ms") o.quiet = Ms(std::atoi(value));
    else if (arg == "--timeout-ms") o.timeout = Ms(std::atoi(value));
    else if (arg == "--timer-period-ms") o.timer_period = Ms(std::atoi(value));
    else if (arg == "--pid") o.match.pid = std::atol(value);
    else if (arg == "--class") o.match.wm_class = value;
    else return std::nullopt;
  }
  const int targets = !o.command.empty() + (o.match.pid != 0) + !o.match.wm_class.empty();
  if (o.label.empty() || o.keys < 1 || targets != 1) return std::nullopt;
  o.command.push_back(nullptr);
  return o;
}

// The started program dies with us, and its output stays out of the figures.
pid_t start(std::vector<char*>& command) {
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid != 0) return pid;
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
  dup2(STDERR_FILENO, STDOUT_FILENO);
  if (int null = open("/dev/null", O_RDONLY); null >= 0) dup2(null, STDIN_FILENO);
  execvp(command[0], command.data());
  std::perror(command[0]);
  _exit(127);
}

// Looks without reaping, so that the process id stays ours to kill.
bool exited(pid_t pid) {
  if (pid <= 0) return false;
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

// Time on the CPU of all the process's threads, in nanoseconds; 0 when unknown.
long long cpu_ns(long pid) {
  if (pid <= 0) return 0;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (!dir) return 0;
  long long total = 0;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    long long ns = 0;
    if (stat >> ns) total += ns;
  }
  closedir(dir);
  return total;
}

struct Quiet {
  bool reached = false;
  int reports = 0;                  // damage reports while waiting
  std::optional<Clock::time_point> last;  // the last of them
};

// Waits until the window has had no damage for `span` (and the process, when
// known, stayed nearly idle over it), for at most `cap`.
Quiet wait_quiet(bench::WindowDamage& damage, Ms span, Ms cap, long pid) {
  Quiet q;
  const Clock::time_point end = Clock::now() + cap;
  Clock::time_point since = Clock::now();
  long long cpu_since = cpu_ns(pid);
  for (;;) {
    const Clock::time_point deadline = std::min(since + span, end);
    if (auto at = damage.next(deadline)) {
      ++q.reports;
      q.last = since = *at;
      cpu_since = cpu_ns(pid);
      continue;
    }
    if (deadline == end && since + span > end) return q;
    const long long cpu = cpu_ns(pid);
    const double busy = static_cast<double>(cpu - cpu_since) / std::chrono::duration<double, std::nano>(span).count();
    if (busy <= kBusyShare) {
      q.reached = true;
      return q;
    }
    since = Clock::now();
    cpu_since = cpu;
  }
}

// Waits until the window is idle again (unless it is known to be) after the
// key sent at `previous`, and away from the program's timer frames; false if
// it never went idle.
bool ready_for_key(bench::WindowDamage& damage, const Options& o, Clock::time_point previous, long pid, bool idle) {
  for (;;) {
    if (!idle && !wait_quiet(damage, o.quiet, Ms(30000), pid).reached) return false;
    if (o.timer_period.count() <= 0) return true;
    const auto phase = (Clock::now() - previous) % o.timer_period;
    if (phase >= kTimerGuardAfter && phase < o.timer_period - kTimerGuardBefore) return true;
    // Wait out the due time; if the timer drew, the window must go quiet again.
    const auto clear = phase < kTimerGuardAfter ? kTimerGuardAfter - phase : o.timer_period - phase + kTimerGuardAfter;
    idle = !damage.next(Clock::now() + clear);
  }
}

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Nearest rank, as the other benchmarks take their percentiles.
double rank(std::vector<double> values, double q) {
  std::sort(values.begin(), values.end());
  auto r = static_cast<std::size_t>(std::ceil(q * static_cast<double>(values.size())));
  return values[std::clamp<std::size_t>(r, 1, values.size()) - 1];
}

void send_key(Display* display, KeyCode key) {
  XTestFakeKeyEvent(display, key, True, CurrentTime);
  XTestFakeKeyEvent(display, key, False, CurrentTime);
  XFlush(display);
}

// Keyboard focus to the window, and the pointer to rest inside it, so that the
// keys reach it and no hover effect changes after the keys begin.
void take_focus(Display* display, Window window) {
  int x = 0, y = 0;
  Window child = None;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), kPointerX, kPointerY, &x, &y, &child);
  XTestFakeMotionEvent(display, DefaultScreen(display), x, y, CurrentTime);
  XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
}

struct Measured {
  std::vector<double> first_ms;  // key press to the first damage
  std::vector<double> last_ms;   // key press to the last damage before idle
  std::vector<double> frames;    // damage reports per key
  std::vector<double> cpu_ms;    // CPU of all threads from the key until idle again
  int timeouts = 0;
};

int fail(const char* what, const Options& o) {
  std::fprintf(stderr, "key_latency %s: %s\n", o.label.c_str(), what);
  return 1;
}

int measure(Display* display, const Options& o, pid_t child) {
  const long pid = child > 0 ? child : o.match.pid;
  bench::WindowMatch match = o.match;
  if (child > 0) match.pid = child;
  Window window = None;
  const Clock::time_point give_up = Clock::now() + o.find_timeout;
  while ((window = bench::find_window(display, match)) == None) {
    if (exited(child)) return fail("the program exited before its window appeared", o);
    if (Clock::now() >= give_up) return fail("no window appeared", o);
    std::this_thread::sleep_for(Ms(20));
  }
  auto damage = bench::WindowDamage::watch(display, window);
  if (!damage) return fail("the X server has no Damage extension", o);
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor))
    return fail("the X server has no XTEST extension", o);
  const KeyCode key = XKeysymToKeycode(display, XK_a);
  if (key == 0) return fail("no key code for 'a'", o);

  take_focus(display, window);
  const Quiet settled = wait_quiet(*damage, o.settle, Ms(120000), pid);
  if (!settled.reached) return fail("the window never went idle", o);
  std::fprintf(stderr, "  %-12s window 0x%lx idle (%d damage reports while settling)\n", o.label.c_str(), window,
               settled.reports);
  if (o.caret_end) {
    const KeyCode control = XKeysymToKeycode(display, XK_Control_L), end = XKeysymToKeycode(display, XK_End);
    if (control == 0 || end == 0) return fail("no key code for Ctrl+End", o);
    XTestFakeKeyEvent(display, control, True, CurrentTime);
    send_key(display, end);
    XTestFakeKeyEvent(display, control, False, CurrentTime);
    XFlush(display);
    if (!wait_quiet(*damage, o.settle, Ms(120000), pid).reached) return fail("the window never went idle", o);
  }

  Measured m;
  std::optional<Clock::time_point> previous;
  bool idle = true;
  for (int i = 0; i < o.keys; ++i) {
    if (exited(child)) return fail("the program exited while keys were sent", o);
    if (previous && !ready_for_key(*damage, o, *previous, pid, idle))
      return fail("the window kept drawing after a key", o);
    const long long cpu_before = cpu_ns(pid);
    const Clock::time_point pressed = Clock::now();
    previous = pressed;
    send_key(display, key);
    const auto first = damage->next(pressed + o.timeout);
    const Quiet after = wait_quiet(*damage, o.quiet, o.timeout, pid);
    idle = after.reached;
    if (cpu_before > 0) m.cpu_ms.push_back(static_cast<double>(cpu_ns(pid) - cpu_before) / 1e6);
    if (!first) {
      ++m.timeouts;
    } else {
      m.first_ms.push_back(ms_between(pressed, *first));
      m.last_ms.push_back(ms_between(pressed, after.last.value_or(*first)));
      m.frames.push_back(1 + after.reports);
    }
  }
  if (m.first_ms.empty()) return fail("no key changed the window", o);

  const std::string k = "latency." + o.label;
  const double median = rank(m.first_ms, 0.5), p90 = rank(m.first_ms, 0.9), max = rank(m.first_ms, 1.0);
  std::printf("%s.median_ms %.4f\n%s.p90_ms %.4f\n%s.max_ms %.4f\n%s.min_ms %.4f\n", k.c_str(), median, k.c_str(),
              p90, k.c_str(), max, k.c_str(), rank(m.first_ms, 0.0));
  std::printf("%s.last_median_ms %.4f\n%s.frames_median %.1f\n%s.frames_max %.0f\n", k.c_str(),
              rank(m.last_ms, 0.5), k.c_str(), rank(m.frames, 0.5), k.c_str(), rank(m.frames, 1.0));
  std::printf("%s.keys %zu\n%s.timeouts %d\n", k.c_str(), m.first_ms.size(), k.c_str(), m.timeouts);
  if (!m.cpu_ms.empty()) std::printf("%s.cpu_median_ms %.4f\n", k.c_str(), rank(m.cpu_ms, 0.5));
  std::fflush(stdout);
  std::fprintf(stderr,
               "  %-12s first change median %7.2f ms  p90 %7.2f ms  max %7.2f ms  last change median %7.2f ms  "
               "frames/key %.0f (max %.0f)  CPU/key %.2f ms  %zu keys, %d timeouts\n",
               o.label.c_str(), median, p90, max, rank(m.last_ms, 0.5), rank(m.frames, 0.5), rank(m.frames, 1.0),
               m.cpu_ms.empty() ? 0.0 : rank(m.cpu_ms, 0.5), m.first_ms.size(), m.timeouts);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    usage();
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "key_latency: cannot open the display\n");
    return 1;
  }
  const pid_t child = options->command.size() > 1 ? start(options->command) : 0;
  if (child < 0) {
    std::perror("key_latency: fork");
    XCloseDisplay(display);
    return 1;
  }
  const int status = measure(display, *options, child);
  if (child > 0) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  XCloseDisplay(display);
  return status;
}
