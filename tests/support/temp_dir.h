#pragma once
// A private directory for one test under TMPDIR (else /tmp), removed with
// everything in it when the test ends, and the reading and writing of whole
// files that tests do in it.
#include <set>
#include <string>
#include <string_view>

namespace tl::test {

class TempDir {
 public:
  // A test failure when the directory cannot be made.
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // The path of `name` inside the directory.
  std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }
  // Writes `bytes` to `name` inside the directory and returns its path.
  std::string write(std::string_view name, std::string_view bytes) const;
  // Names of the entries directly inside `sub` (the directory itself by default).
  std::set<std::string> entries(std::string_view sub = {}) const;

 private:
  std::string path_;
};

// The whole file, or an empty string when it cannot be read.
std::string read_file(const std::string& path);
// Replaces the file's content; a test failure when that fails.
void write_file(const std::string& path, std::string_view bytes);

}  // namespace tl::test
