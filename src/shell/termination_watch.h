#pragma once
// SIGTERM, SIGHUP (the terminal that started the editor closed, the session
// ended) and SIGINT (Ctrl+C in that terminal) end the editor without a
// question, and without losing the unsaved text: the event loop is woken, it
// writes the current text to the journal and leaves, and the process ends with
// status 0. When the loop does not answer in time (it is blocked in a file
// dialog), the watch writes the last text handed to the journal itself and
// ends the process.
//
// The signals are caught, not blocked: a blocked signal stays blocked in every
// program the editor starts (the web browser for a link, a D-Bus helper), and
// those would then ignore the end of the session. The handler only writes a
// byte to a pipe; a thread of the watch does the rest.
#include <atomic>
#include <thread>

namespace tl {

class JournalStore;

class TerminationWatch {
 public:
  // Catches the three signals from now on. `journal` may be absent.
  explicit TerminationWatch(JournalStore* journal);
  // Gives the signals back their default action.
  ~TerminationWatch();
  TerminationWatch(const TerminationWatch&) = delete;
  TerminationWatch& operator=(const TerminationWatch&) = delete;

 private:
  void run();
  void handle_signal();

  JournalStore* journal_;
  int read_fd_ = -1, write_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tl
