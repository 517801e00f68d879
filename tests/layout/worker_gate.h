#pragma once
// Holds the block worker in its result callback until the test opens the
// gate, so that jobs can be posted while the worker is known to be busy.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace tl::test {

class WorkerGate {
 public:
  // Must outlive the worker it is given to, and be opened before the worker goes.
  std::function<void()> callback() {
    return [this] {
      std::unique_lock lock(mutex_);
      held_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    };
  }
  void wait_until_held() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return held_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, open_ = false;
};

}  // namespace tl::test
