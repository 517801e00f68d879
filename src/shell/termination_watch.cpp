#include "shell/termination_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "recovery/journal_store.h"
#include "shell/termination_event.h"

namespace tl {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};
// Once the text is kept, how long the loop may take to close the window (a
// frame of a huge document, a file dialog that blocks it for as long as it
// is open).
constexpr auto kClosingTime = std::chrono::seconds(5);
constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr char kStopByte = 0;

// The handler's only way out: the pipe's writing end. A handler can reach
// nothing but static storage, and an atomic int is safe to read there.
std::atomic<int> signal_pipe{-1};

void on_signal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  const int fd = signal_pipe.load();
  if (fd >= 0) (void)!::write(fd, &byte, 1);
  errno = saved;
}

// Polls `done` until it holds or `limit` has passed.
template <class Done>
bool wait_for(Done done, std::chrono::milliseconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= until) return false;
    std::this_thread::sleep_for(kPollStep);
  }
  return true;
}

}  // namespace

TerminationWatch::TerminationWatch(JournalStore* journal) : journal_(journal) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  read_fd_ = fds[0];
  write_fd_ = fds[1];
  // A full pipe must not block the handler; one byte is enough to wake us.
  ::fcntl(write_fd_, F_SETFL, O_NONBLOCK);
  signal_pipe.store(write_fd_);
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int number : kSignals) ::sigaction(number, &action, nullptr);
  thread_ = std::thread([this] { run(); });
}

TerminationWatch::~TerminationWatch() {
  if (read_fd_ < 0) return;
  for (int number : kSignals) ::signal(number, SIG_DFL);
  stopping_ = true;
  const char byte = kStopByte;
  (void)!::write(write_fd_, &byte, 1);
  if (thread_.joinable()) thread_.join();
  signal_pipe.store(-1);
  ::close(write_fd_);
  ::close(read_fd_);
}

void TerminationWatch::run() {
  for (;;) {
    char byte = kStopByte;
    const ssize_t got = ::read(read_fd_, &byte, 1);
    if (got < 0 && errno == EINTR) continue;
    if (got != 1 || byte == kStopByte || stopping_) return;
    handle_signal();
    return;
  }
}

bool TerminationWatch::keep_text_now() { return !journal_ || journal_->keep_latest_now(); }

void TerminationWatch::handle_signal() {
  const int status = keep_text_now() ? 0 : 1;
  const bool queued = push_termination_event();
  auto stopping = [this] { return stopping_.load(); };
  // The loop keeps what was typed since, closes the window and leaves; main
  // then ends with the same status.
  if (queued && wait_for(stopping, kClosingTime)) return;
  ::_exit(status);
}

}  // namespace tl
