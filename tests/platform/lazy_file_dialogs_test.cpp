// The file-dialog module that cannot be loaded: no dialog, and a reason the
// editor can show.
#include "platform/lazy_file_dialogs.h"

#include <dlfcn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace tl::test {
namespace {

// A file that exists but is no library.
class NotALibrary {
 public:
  NotALibrary() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp. mkstemp() then replaces the X's in path_
    // itself, so path_ ends up holding the real name that the destructor removes.
    path_ = std::string(base && *base ? base : "/tmp") + "/tintaleaf-gtk-XXXXXX";
    int fd = ::mkstemp(path_.data());
    if (fd >= 0) {
      (void)!::write(fd, "not a library\n", 14);
      ::close(fd);
    }
  }
  ~NotALibrary() { std::remove(path_.c_str()); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// A real shared library without the module's entry point: the C library.
std::string c_library_path() {
  Dl_info info{};
  // Asks the dynamic linker which loaded object contains abort(), so no library path has to be
  // assumed. An empty result means the lookup failed, and the test stops on it.
  if (::dladdr(reinterpret_cast<void*>(&std::abort), &info) == 0 || !info.dli_fname) return {};
  return info.dli_fname;
}

TEST(LazyFileDialogs, AModuleThatCannotBeLoadedIsReportedOnEveryRequest) {
  NotALibrary junk;
  const std::string libc = c_library_path();
  ASSERT_FALSE(libc.empty());
  struct Case {
    std::vector<std::string> paths;
    std::string reason_holds;
  } cases[] = {
      {{"/nonexistent/tintaleaf-gtk.so", "/nonexistent/lib/tintaleaf-gtk.so"},
       "O módulo tintaleaf-gtk.so não foi encontrado em /nonexistent/tintaleaf-gtk.so, "
       "/nonexistent/lib/tintaleaf-gtk.so."},
      {{}, "O módulo tintaleaf-gtk.so não foi encontrado."},
      {{junk.path()}, junk.path()},
      {{libc}, libc + ": sem tintaleaf_create_file_dialogs"},
  };
  // The cases are files that do not exist, an empty list of paths, a file that is not a library,
  // and a library that lacks the entry point.
  for (const Case& c : cases) {
    LazyFileDialogs dialogs(c.paths);
    EXPECT_EQ(dialogs.take_failure(), std::nullopt);
    // The first pass asks to open and the second to save. The second must produce a reason again,
    // although the first one has already been taken.
    for (int attempt = 0; attempt < 2; ++attempt) {
      EXPECT_EQ(attempt == 0 ? dialogs.choose_file_to_open({}) : dialogs.choose_file_to_save({}), std::nullopt);
      auto failure = dialogs.take_failure();
      ASSERT_TRUE(failure) << c.reason_holds;
      // Only a part of the message is compared, so any further wording around the reason does not
      // matter.
      EXPECT_NE(failure->find(c.reason_holds), std::string::npos) << *failure;
      EXPECT_EQ(dialogs.take_failure(), std::nullopt) << "taken once";
    }
  }
}

}  // namespace
}  // namespace tl::test
