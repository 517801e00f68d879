// Time to answer: how long a program's event loop does not answer once its
// window is on screen, which is what a user feels as a window that is there
// but blank and deaf; and when its first frame arrives.
//
//   time_to_answer --label NAME [--runs N] [--watch-ms MS] [--trace] -- PROGRAM ARGS...
//
// Each run starts PROGRAM on the X display in DISPLAY and waits for the
// MapNotify of its top-level window (_NET_WM_PID). From that moment the
// window is pinged as a window manager does (_NET_WM_PING, which SDL answers
// from its event pump), one ping at a time, each sent as soon as the previous
// one came back, for --watch-ms. The longest round trip is the longest time
// the event loop did not answer: a ping that arrives while the program is busy
// waits until it pumps events again. The Damage extension notes the first
// change of the window's pixels (its first frame presented). One warm-up run
// comes first; the figures are medians of the runs after it.
//
// Prints "key value" lines under answer.NAME on standard output and a
// summary on standard error; exits non-zero when a run cannot be measured.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "support/window_damage.h"

namespace {

using Clock = std::chrono::steady_clock;
using Ms = std::chrono::milliseconds;

struct Options {
  std::string label;
  int runs = 5;
  Ms watch{1500};
  Ms find_timeout{60000};
  bool trace = false;  // every round trip over a millisecond to standard error
  std::vector<char*> command;
};

std::optional<Options> parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--") {
      o.command.assign(argv + i + 1, argv + argc);
      break;
    }
    if (arg == "--trace") {
      o.trace = true;
      continue;
    }
    if (i + 1 >= argc) return std::nullopt;
    const char* value = argv[++i];
    if (arg == "--label") o.label = value;
    else if (arg == "--runs") o.runs = std::atoi(value);
    else if (arg == "--watch-ms") o.watch = Ms(std::atoi(value));
    else return std::nullopt;
  }
  if (o.label.empty() || o.runs < 1 || o.watch.count() < 1 || o.command.empty()) return std::nullopt;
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

double ms_between(Clock::time_point a, Clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Run {
  double map_ms = 0;          // exec to the window's MapNotify
  double first_frame_ms = 0;  // exec to the first damage after the map
  double longest_ms = 0;      // longest ping round trip after the map
  int pings = 0;
};

// Waits for the next event until `deadline`; false when none came.
bool next_event(Display* display, XEvent& event, Clock::time_point deadline) {
  while (XPending(display) == 0) {
    const Clock::time_point now = Clock::now();
    if (now >= deadline) return false;
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now).count();
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    (void)poll(&fd, 1, static_cast<int>(std::min<long long>((left + 999) / 1000, 60'000)));
  }
  XNextEvent(display, &event);
  return true;
}

class Pinger {
 public:
  explicit Pinger(Display* display)
      : display_(display),
        protocols_(XInternAtom(display, "WM_PROTOCOLS", False)),
        ping_(XInternAtom(display, "_NET_WM_PING", False)) {}

  void send(Window window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = protocols_;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(ping_);
    e.xclient.data.l[1] = ++serial_;
    e.xclient.data.l[2] = static_cast<long>(window);
    XSendEvent(display_, window, False, NoEventMask, &e);
    XFlush(display_);
    sent_ = Clock::now();
  }

  // True when `e` is the answer to the ping last sent.
  bool answers(const XEvent& e) const {
    return e.type == ClientMessage && e.xclient.message_type == protocols_ && e.xclient.format == 32 &&
           static_cast<Atom>(e.xclient.data.l[0]) == ping_ && e.xclient.data.l[1] == serial_;
  }

  Clock::time_point sent() const { return sent_; }

 private:
  Display* display_;
  Atom protocols_;
  Atom ping_;
  long serial_ = 0;
  Clock::time_point sent_{};
};

std::optional<Run> measure_once(Display* display, Options& o, std::string& why) {
  const Window root = DefaultRootWindow(display);
  // Map notices of the root's children, and the programs' answers to pings,
  // which they send to the root.
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, True);
  int damage_base = 0, damage_error = 0;
  if (!XDamageQueryExtension(display, &damage_base, &damage_error)) {
    why = "the X server has no Damage extension";
    return std::nullopt;
  }
  const Clock::time_point exec = Clock::now();
  const pid_t child = start(o.command);
  if (child < 0) {
    why = "fork failed";
    return std::nullopt;
  }
  Run run;
  Window window = None;
  XEvent event;
  const Clock::time_point give_up = exec + o.find_timeout;
  while (window == None) {
    if (!next_event(display, event, give_up)) {
      why = "no window appeared";
      break;
    }
    if (event.type != MapNotify || event.xmap.event != root) continue;
    if (bench::window_pid(display, event.xmap.window) == child) {
      window = event.xmap.window;
      run.map_ms = ms_between(exec, Clock::now());
    }
  }
  if (window != None) {
    const Clock::time_point mapped = Clock::now();
    Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    Pinger pinger(display);
    pinger.send(window);
    bool framed = false;
    const Clock::time_point end = mapped + o.watch;
    // Past the watch the last ping is still waited for, so that a stall at
    // its end counts in full.
    const Clock::time_point hard_end = end + Ms(10000);
    for (;;) {
      if (!next_event(display, event, hard_end)) {
        why = "the window stopped answering pings";
        break;
      }
      const Clock::time_point now = Clock::now();
      if (event.type == damage_base + XDamageNotify) {
        if (!framed) run.first_frame_ms = ms_between(exec, now);
        framed = true;
        XDamageSubtract(display, damage, None, None);
        XFlush(display);
        continue;
      }
      if (!pinger.answers(event)) continue;
      ++run.pings;
      run.longest_ms = std::max(run.longest_ms, ms_between(pinger.sent(), now));
      if (o.trace && ms_between(pinger.sent(), now) > 1.0)
        std::fprintf(stderr, "    stall %.2f ms at %.1f ms after exec\n", ms_between(pinger.sent(), now),
                     ms_between(exec, pinger.sent()));
      if (now >= end && framed) break;
      pinger.send(window);
    }
    XDamageDestroy(display, damage);
    XSync(display, False);
    if (!framed && why.empty()) why = "no frame was presented";
  }
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  if (!why.empty()) return std::nullopt;
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: time_to_answer --label NAME [--runs N] [--watch-ms MS] [--trace] -- PROGRAM ARGS...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "time_to_answer: cannot open the display\n");
    return 1;
  }
  std::vector<double> map, frame, longest;
  int pings = 0;
  for (int i = 0; i <= options->runs; ++i) {
    std::string why;
    const auto run = measure_once(display, *options, why);
    if (!run) {
      std::fprintf(stderr, "time_to_answer %s: %s\n", options->label.c_str(), why.c_str());
      XCloseDisplay(display);
      return 1;
    }
    if (i == 0) continue;  // warm-up: file, font and shader caches
    map.push_back(run->map_ms);
    frame.push_back(run->first_frame_ms);
    longest.push_back(run->longest_ms);
    pings += run->pings;
  }
  XCloseDisplay(display);
  const std::string k = "answer." + options->label;
  std::printf("%s.longest_median_ms %.4f\n%s.longest_max_ms %.4f\n%s.longest_min_ms %.4f\n", k.c_str(),
              median(longest), k.c_str(), *std::max_element(longest.begin(), longest.end()), k.c_str(),
              *std::min_element(longest.begin(), longest.end()));
  std::printf("%s.map_median_ms %.4f\n%s.first_frame_median_ms %.4f\n%s.runs %zu\n", k.c_str(), median(map),
              k.c_str(), median(frame), k.c_str(), longest.size());
  std::fflush(stdout);
  std::fprintf(stderr,
               "  %-12s longest without answer median %7.2f ms (min %.2f, max %.2f)  map %.1f ms  first frame %.1f ms"
               "  (%d pings, %zu runs)\n",
               options->label.c_str(), median(longest), *std::min_element(longest.begin(), longest.end()),
               *std::max_element(longest.begin(), longest.end()), median(map), median(frame), pings, longest.size());
  return 0;
}
