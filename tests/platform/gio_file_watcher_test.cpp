#include "platform/gio_file_watcher.h"
#include "platform/lazy_file_watcher.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace tl::test {
namespace {

using namespace std::chrono_literals;

// Generous: it only stops a broken watcher from hanging the test.
constexpr auto kNewsLimit = 10s;

// Counts wake-ups; each one is what the shell turns into a frame.
class Wakes {
 public:
  std::function<void()> callback() {
    // The callback holds a bare pointer to this object, so the tests declare Wakes before the
    // watcher, which is then destroyed first.
    return [this] {
      std::lock_guard lock(mutex_);
      ++count_;
      changed_.notify_all();
    };
  }
  bool wait_for(int count) {
    std::unique_lock lock(mutex_);
    // At least count, not exactly, because one change to a file may cause several wake-ups. False
    // means that the limit ran out.
    return changed_.wait_for(lock, kNewsLimit, [&] { return count_ >= count; });
  }
  int count() {
    std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int count_ = 0;
};

TEST(GioFileWatcher, WakesTheLoopForWhatOtherProgramsDoToTheFile) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> act;
  } cases[] = {
      {"rewritten in place", [](const std::string& p) { write_file(p, "outro texto"); }},
      {"replaced by a rename",
       [](const std::string& p) {
         // The rename puts a different file at the watched path, so following only the file that
         // was there at first would not be enough.
         write_file(p + ".novo", "outro texto");
         ASSERT_EQ(std::rename((p + ".novo").c_str(), p.c_str()), 0);
       }},
      {"deleted", [](const std::string& p) { ASSERT_EQ(::unlink(p.c_str()), 0); }},
      {"moved away", [](const std::string& p) { ASSERT_EQ(std::rename(p.c_str(), (p + ".velho").c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    write_file(dir / "notas.md", "texto");
    Wakes wakes;
    GioFileWatcher watcher(wakes.callback());
    watcher.watch({dir / "notas.md"});
    watcher.wait_until_watching();
    // The write that set the file up came before the watch and must not count as news.
    EXPECT_FALSE(watcher.take_news());
    c.act(dir / "notas.md");
    ASSERT_TRUE(wakes.wait_for(1));
    EXPECT_TRUE(watcher.take_news());
  }
}

// The watch moves with the document: after a second watch() the new path is
// watched, and news is handed over once.
TEST(GioFileWatcher, WatchesTheNewPathAndHandsNewsOverOnce) {
  TempDir dir;
  write_file(dir / "antes.md", "texto");
  write_file(dir / "notas.md", "texto");
  Wakes wakes;
  GioFileWatcher watcher(wakes.callback());
  watcher.watch({dir / "antes.md"});
  // nada.md does not exist, which must not keep the watcher from reporting the change to notas.md
  // beside it.
  watcher.watch({dir / "nada.md", dir / "notas.md"});
  watcher.wait_until_watching();
  write_file(dir / "notas.md", "mudou");
  ASSERT_TRUE(wakes.wait_for(1));
  EXPECT_TRUE(watcher.take_news());
  EXPECT_FALSE(watcher.take_news());
}

// The pictures' watcher: no thread until there is something to watch, and
// a file that is not there yet is news when it is written.
TEST(LazyFileWatcher, StartsWithThePathsAndSeesAFileAppear) {
  TempDir dir;
  Wakes wakes;
  LazyFileWatcher watcher(wakes.callback());
  watcher.watch({});
  EXPECT_FALSE(watcher.started());
  EXPECT_FALSE(watcher.take_news());
  watcher.watch({dir / "grafico.png"});
  ASSERT_TRUE(watcher.started());
  watcher.wait_until_watching();
  write_file(dir / "grafico.png", "png");
  ASSERT_TRUE(wakes.wait_for(1));
  EXPECT_TRUE(watcher.take_news());
  watcher.watch({});  // nothing in view: nothing watched
  watcher.wait_until_watching();
  // The end of the first write may have been told before the watch ended.
  watcher.take_news();
  const int before = wakes.count();
  write_file(dir / "grafico.png", "outro");
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(wakes.count(), before);
  EXPECT_FALSE(watcher.take_news());
}

}  // namespace
}  // namespace tl::test
