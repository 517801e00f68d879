#pragma once
// A file watcher that starts its thread with the first paths to watch: the
// pictures' watcher, which a document without pictures never needs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contracts/file_watcher.h"
#include "platform/gio_file_watcher.h"

namespace tl {

class LazyFileWatcher final : public FileWatcher {
 public:
  explicit LazyFileWatcher(std::function<void()> wake) : wake_(std::move(wake)) {}

  void watch(const std::vector<std::string>& paths) override;
  bool take_news() override { return watcher_ && watcher_->take_news(); }
  void wait_until_watching() {
    if (watcher_) watcher_->wait_until_watching();
  }
  bool started() const { return watcher_ != nullptr; }

 private:
  std::function<void()> wake_;
  std::unique_ptr<GioFileWatcher> watcher_;
};

}  // namespace tl
