#pragma once
// The private file a save writes before renaming it over the target, under a
// name no other writer uses.
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include "files/file_error.h"
#include "files/unique_fd.h"

namespace tl {

// The directory holding `target`, as a path to hand to the system: "" for
// the current directory.
std::string directory_of(std::string_view target);

// The random part of a temporary name: six letters and digits, from the
// system's random source. Tests hand in their own.
using SuffixSource = std::function<std::string()>;
std::string random_suffix();

// The temporary name beside `target` for `suffix`: a hidden name in the
// target's directory, ".{name}.{suffix}.tmp", where name is the target's last
// component when that is an ordinary name (invalid UTF-8 replaced by U+FFFD)
// and "documento.md" otherwise. "docs/notas.md" with "x1Y2z3" gives
// "docs/.notas.md.x1Y2z3.tmp".
std::string temporary_sibling(std::string_view target, std::string_view suffix);

// A temporary file this save created, open for writing. It is removed when
// the object goes, unless kept: every way out of a failed save removes it,
// and only it, never a name another writer holds.
class TemporaryFile {
 public:
  // `name` is the file's name relative to `dir_fd`, the folder it was made
  // in (AT_FDCWD: `path` itself); that folder's descriptor must outlive the
  // object, which removes the file through it.
  TemporaryFile(UniqueFd fd, std::string path, int dir_fd, std::string name)
      : fd_(std::move(fd)), path_(std::move(path)), dir_fd_(dir_fd), name_(std::move(name)) {}
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&&) = delete;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile();

  UniqueFd& fd() { return fd_; }
  const std::string& path() const { return path_; }
  // The name for the *at calls on the folder it was made in.
  const std::string& name() const { return name_; }

  // After the rename the name is no longer ours to remove.
  void keep() { name_.clear(); }

 private:
  UniqueFd fd_;
  std::string path_;
  int dir_fd_;
  std::string name_;
};

// Creates a new, empty file beside `target` that only its owner may read
// (mode 0600), under the first temporary name that nothing occupies. O_EXCL
// never opens or follows what is already there, so a link, a FIFO, a hard
// link or another writer's temporary file at a name is left alone and the
// next suffix is tried; after many taken names in a row the save fails with
// "File exists".
std::variant<TemporaryFile, FileError> create_temporary(std::string_view target, const SuffixSource& suffixes);

// The same inside the folder open as `dir_fd` (the folder of `target`), so
// that the file is made, checked and renamed in that one folder whatever
// happens to the path that led to it meanwhile.
std::variant<TemporaryFile, FileError> create_temporary_in(int dir_fd, std::string_view target,
                                                           const SuffixSource& suffixes);

}  // namespace tl
