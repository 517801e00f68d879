#pragma once
// A fresh temporary directory that TMPDIR points at for one test, and
// standard error redirected into a file there, so that a test can read back
// both places a report goes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "support/temp_dir.h"

namespace tl::test {

class LogFixture : public ::testing::Test {
 protected:
  LogFixture() : tmpdir_("TMPDIR", dir_.path()) {}
  ~LogFixture() override { restore_stderr(); }

  std::string path(const std::string& name) const { return dir_ / name; }
  std::string log_file() const { return path("tintaleaf.log"); }
  std::string log_text() const { return read_file(log_file()); }
  const std::string& dir() const { return dir_.path(); }

  // From here until stderr_text(), standard error goes to a file.
  void capture_stderr() {
    fflush(stderr);
    saved_stderr_ = ::dup(STDERR_FILENO);
    const int file = ::open(path("stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }

  std::string stderr_text() {
    restore_stderr();
    return read_file(path("stderr.txt"));
  }

 private:
  void restore_stderr() {
    if (saved_stderr_ < 0) return;
    ::dup2(saved_stderr_, STDERR_FILENO);
    ::close(saved_stderr_);
    saved_stderr_ = -1;
  }

  TempDir dir_;
  ScopedEnv tmpdir_;
  int saved_stderr_ = -1;
};

}  // namespace tl::test
