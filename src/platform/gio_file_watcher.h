#pragma once
// The file watcher on GIO's file monitors (inotify on Linux). The monitors
// live on a thread of their own with a main context of its own, so that news
// arrives while the event loop sleeps and no file dialog's loop ever runs
// their callbacks; the thread wakes the event loop through `wake`.
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "contracts/file_watcher.h"

namespace tl {

class GioFileWatcher final : public FileWatcher {
 public:
  // `wake` runs on the watcher's thread, once when news arrives after the
  // last take_news(); it must be safe to call from any thread.
  explicit GioFileWatcher(std::function<void()> wake);
  ~GioFileWatcher() override;
  GioFileWatcher(const GioFileWatcher&) = delete;
  GioFileWatcher& operator=(const GioFileWatcher&) = delete;

  // Returns at once: the monitors are set up on the watcher's thread (the
  // first one loads GIO's modules, several milliseconds that the window's
  // start need not wait for).
  void watch(const std::vector<std::string>& paths) override;
  bool take_news() override;
  // Waits until the paths of the last watch() are watched, for a caller
  // that must not miss a change made at once.
  void wait_until_watching();

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::thread thread_;
  std::vector<std::string> watched_;
  std::future<void> set_up_;
};

}  // namespace tl
