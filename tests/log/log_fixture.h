#pragma once
// A fresh temporary directory that TMPDIR points at for one test, and
// standard error redirected into a file there, so that a test can read back
// both places a report goes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "log/scoped_env.h"

namespace tl::testing {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << "could not write " << path;
}

class LogFixture : public ::testing::Test {
 protected:
  LogFixture() : dir_(make_dir()), tmpdir_("TMPDIR", dir_) {}
  ~LogFixture() override {
    restore_stderr();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string log_file() const { return path("tintaleaf.log"); }
  std::string log_text() const { return read_file(log_file()); }
  const std::string& dir() const { return dir_; }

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
  static std::string make_dir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tintaleaf-log-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
  }

  void restore_stderr() {
    if (saved_stderr_ < 0) return;
    ::dup2(saved_stderr_, STDERR_FILENO);
    ::close(saved_stderr_);
    saved_stderr_ = -1;
  }

  std::string dir_;
  ScopedEnv tmpdir_;
  int saved_stderr_ = -1;
};

}  // namespace tl::testing
