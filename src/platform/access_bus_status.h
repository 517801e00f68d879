#pragma once
// Whether an assistive technology listens: the accessibility bus's status
// (org.a11y.Status on the session bus: IsEnabled, ScreenReaderEnabled),
// read and then followed on a thread of its own with a main context of its
// own, so that start-up waits for nothing and the bus launcher is never
// started on a desktop that has none running.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace tl {

class AccessBusStatus {
 public:
  // `changed` runs on the watcher's thread when the answer changes.
  explicit AccessBusStatus(std::function<void()> changed);
  ~AccessBusStatus();
  AccessBusStatus(const AccessBusStatus&) = delete;
  AccessBusStatus& operator=(const AccessBusStatus&) = delete;

  bool enabled() const { return enabled_.load(); }

  struct State;

 private:
  std::unique_ptr<State> state_;
  std::atomic<bool> enabled_{false};
  std::thread thread_;
};

}  // namespace tl
