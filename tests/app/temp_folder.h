/*
 * Gives a test its own directory for as long as a TempFolder object lives. The constructor makes
 * it and the destructor deletes it, so paths handed out by path and write are stale once the
 * object is gone.
 */
#pragma once
// A fresh directory under TMPDIR (or /tmp), removed with its content afterwards.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tl::test {

class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/tintaleaf-app-XXXXXX";
    // mkdtemp fills in the six X characters inside pattern itself, so the string holds the real
    // name afterwards; on failure path_ is empty.
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~TempFolder() {
    // With an error code remove_all reports failure without throwing a filesystem error from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string path(const std::string& name) const { return path_ + "/" + name; }
  std::string write(const std::string& name, const std::string& bytes) const {
    std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string read(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  const std::string& root() const { return path_; }

 private:
  std::string path_;
};

}  // namespace tl::test
