#pragma once
// SIGTERM, SIGHUP (the terminal that started the editor closed, the session
// ended) and SIGINT (Ctrl+C in that terminal) end the editor without a
// question, and without losing the unsaved text: the watch's thread writes
// the latest text at once from the journal store's LatestText (which the
// text buffer updates at every edit, so no frame has to run: the loop may be
// busy or blocked in a file dialog), then wakes the event loop, which keeps
// whatever was typed meanwhile and closes the window. The process ends with
// status 0, or 1 when the text found no place at all (every journal folder
// and the document's own folder failed; the log says why). When the loop
// does not close in time, the watch ends the process itself.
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

  // Keeps the latest text now, from any thread, without the event loop (the
  // display went away, the process is about to end): JournalStore's
  // keep_latest_now. False when an unsaved text found no place.
  bool keep_text_now();

 private:
  void run();
  void handle_signal();

  JournalStore* journal_;
  int read_fd_ = -1, write_fd_ = -1;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace tl
