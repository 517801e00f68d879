/*
 * Gives a test its own directory and whole-file reading and writing. The constructor creates the
 * directory and the destructor removes the tree, so the object must outlive every use of its
 * paths. Problems in setup, listing or writing are reported as test failures, while reading and
 * removal stay silent.
 */
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace tl::test {

TempDir::TempDir() {
  const char* base = std::getenv("TMPDIR");
  // An unset or empty TMPDIR means /tmp. mkdtemp replaces the six X's in place, so it needs this
  // writable string.
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/tintaleaf-test-XXXXXX";
  // mkdtemp makes the directory readable by its owner only.
  if (::mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "could not make a directory from " << pattern;
    // path_ stays empty, which tells the destructor that there is nothing to remove.
    return;
  }
  path_ = pattern;
}

TempDir::~TempDir() {
  if (path_.empty()) return;
  // The overload with an error code keeps remove_all from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::write(std::string_view name, std::string_view bytes) const {
  std::string p = *this / name;
  write_file(p, bytes);
  return p;
}

std::set<std::string> TempDir::entries(std::string_view sub) const {
  std::set<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(sub.empty() ? path_ : *this / sub, ec))
    names.insert(entry.path().filename().string());
  if (ec) ADD_FAILURE() << "could not list " << (sub.empty() ? path_ : *this / sub) << ": " << ec.message();
  return names;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closed before the check so that an error in flushing the last bytes is seen too.
  out.close();
  if (!out.good()) ADD_FAILURE() << "could not write " << path;
}

}  // namespace tl::test
