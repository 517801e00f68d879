/*
 * Ignores empty path lists until a watcher exists, then forwards them like others.
 */
#include "platform/lazy_file_watcher.h"

namespace tl {

void LazyFileWatcher::watch(const std::vector<std::string>& paths) {
  if (!watcher_) {
    if (paths.empty()) return;
    watcher_ = std::make_unique<GioFileWatcher>(wake_);
  }
  watcher_->watch(paths);
}

}  // namespace tl
