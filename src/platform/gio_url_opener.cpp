#include "platform/gio_url_opener.h"

#include <gio/gio.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

#include "log/log_line.h"
#include "platform/glib_ptr.h"

namespace tl {
namespace {

void launch_with_gio(const std::string& url) {
  GError* raw_error = nullptr;
  g_app_info_launch_default_for_uri(url.c_str(), nullptr, &raw_error);
  const GErrorPtr ignored(raw_error);
}

}  // namespace

// Shared by the opener and its worker, so that either may go first.
struct GioUrlOpener::Queue {
  std::mutex mutex;
  std::condition_variable wake;
  std::deque<std::string> urls;
  bool worker_started = false;
  bool stopping = false;
  Launch launch;
};

GioUrlOpener::GioUrlOpener() : GioUrlOpener(launch_with_gio) {}

GioUrlOpener::GioUrlOpener(Launch launch) : queue_(std::make_shared<Queue>()) { queue_->launch = std::move(launch); }

// The worker is not joined: a handler that hangs (a share that does not
// answer) must not keep the window from closing. It finishes the launch it
// is in, if any, and ends; what was still queued is dropped.
GioUrlOpener::~GioUrlOpener() {
  std::lock_guard lock(queue_->mutex);
  queue_->stopping = true;
  queue_->urls.clear();
  queue_->wake.notify_all();
}

void GioUrlOpener::open_url(const std::string& url) {
  // Cut short at a NUL, the text would name another destination.
  if (url.empty() || url.find('\0') != std::string::npos) return;
  std::lock_guard lock(queue_->mutex);
  queue_->urls.push_back(url);
  if (!queue_->worker_started) {
    try {
      std::thread(run_worker, queue_).detach();
      queue_->worker_started = true;
    } catch (const std::system_error& e) {
      queue_->urls.clear();
      log_line(std::string("não foi possível abrir o link: ") + e.what());
      return;
    }
  }
  queue_->wake.notify_one();
}

void GioUrlOpener::run_worker(std::shared_ptr<Queue> queue_ptr) {
  Queue& queue = *queue_ptr;
  for (;;) {
    std::unique_lock lock(queue.mutex);
    queue.wake.wait(lock, [&] { return queue.stopping || !queue.urls.empty(); });
    if (queue.stopping) return;
    std::string url = std::move(queue.urls.front());
    queue.urls.pop_front();
    lock.unlock();
    queue.launch(url);
  }
}

}  // namespace tl
