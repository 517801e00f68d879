// Opening a destination never holds up the frame that asked for it.
#include "platform/gio_url_opener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tl::test {
namespace {

// A handler that does not return until the test lets it.
struct HeldLauncher {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  std::vector<std::string> launched;
  std::vector<std::thread::id> threads;

  void launch(const std::string& url) {
    std::unique_lock lock(mutex);
    // The limit only keeps a broken opener (one that launches on the
    // caller's thread) from hanging the test; it then fails below.
    changed.wait_for(lock, std::chrono::seconds(10), [&] { return released; });
    launched.push_back(url);
    threads.push_back(std::this_thread::get_id());
    changed.notify_all();
  }
};

TEST(GioUrlOpener, LaunchesOnAWorkerInTheOrderAsked) {
  auto held = std::make_shared<HeldLauncher>();
  GioUrlOpener opener([held](const std::string& url) { held->launch(url); });
  opener.open_url("https://a.example");
  opener.open_url("");
  opener.open_url(std::string("https://b\0.example", 18));
  opener.open_url("mailto:b@example.org");
  std::unique_lock lock(held->mutex);
  EXPECT_TRUE(held->launched.empty()) << "open_url waited for the handler";
  held->released = true;
  held->changed.notify_all();
  held->changed.wait_for(lock, std::chrono::seconds(10), [&] { return held->launched.size() >= 2; });
  EXPECT_EQ(held->launched, (std::vector<std::string>{"https://a.example", "mailto:b@example.org"}));
  for (std::thread::id id : held->threads) EXPECT_NE(id, std::this_thread::get_id());
}

}  // namespace
}  // namespace tl::test
