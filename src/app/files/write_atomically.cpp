#include "app/files/write_atomically.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <variant>

#include "app/files/create_directories.h"
#include "app/files/resolve_link.h"
#include "app/files/unique_fd.h"
#include "document/path_parts.h"

namespace tl {
namespace {

// The directory holding `target`, as a path to hand to the system: "" for
// the current directory.
std::string directory_of(std::string_view target) {
  if (auto dir = path::parent(target)) return *dir;
  return !target.empty() && target.front() == '/' ? "/" : "";
}

std::string join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// Creates the temporary file afresh. O_EXCL never follows a link and never
// opens an existing file, so a link, a FIFO or a hard link planted at the
// name cannot redirect or block the write: whatever is there is unlinked and
// the creation tried once more. Something that cannot be unlinked (a
// directory, another user's file in a sticky directory) fails clearly.
std::variant<UniqueFd, FileError> create_temporary(const std::string& temp) {
  constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  UniqueFd fd(::open(temp.c_str(), flags, 0666));
  if (fd.valid()) return fd;
  if (errno != EEXIST) return os_error(errno);
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return os_error(errno);
  fd = UniqueFd(::open(temp.c_str(), flags, 0666));
  if (!fd.valid()) return os_error(errno);
  return fd;
}

// Gives the new file the old one's owner and group, as far as we may, and its
// permission bits. Ownership goes first because changing it clears the
// set-user-ID and set-group-ID bits.
int copy_attributes(int fd, const struct stat& old_file) {
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return errno;
  if (mine.st_uid != old_file.st_uid || mine.st_gid != old_file.st_gid) {
    // Only the superuser may give a file away; anyone may pass it to a group
    // they belong to. Otherwise the new file simply stays ours.
    if (::fchown(fd, old_file.st_uid, old_file.st_gid) != 0) {
      (void)::fchown(fd, static_cast<uid_t>(-1), old_file.st_gid);
    }
  }
  if (::fchmod(fd, old_file.st_mode & 07777) != 0) return errno;
  return 0;
}

int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t put = ::write(fd, bytes.data(), bytes.size());
    if (put < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
  return 0;
}

int sync_fd(int fd) {
  while (::fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// Makes the rename itself durable. A directory we may not read cannot be
// opened for this, and some file systems cannot flush directories at all;
// neither is a reason to call a save that has already happened a failure.
int sync_directory(const std::string& dir) {
  UniqueFd fd(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!fd.valid()) return 0;
  int error = sync_fd(fd.get());
  return error == EINVAL || error == ENOTSUP ? 0 : error;
}

// Everything from the open temporary file to the closed one, flushed to the
// disk. Returns 0 or an errno value; the caller removes the file on failure.
// `written` receives the file's identity once its content is final; the
// rename keeps it.
int fill_temporary(UniqueFd fd, std::string_view bytes, const std::optional<struct stat>& old_file,
                   FileIdentity& written) {
  if (old_file) {
    if (int error = copy_attributes(fd.get(), *old_file)) return error;
  }
  if (int error = write_all(fd.get(), bytes)) return error;
  if (int error = sync_fd(fd.get())) return error;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return errno;
  written = identity_of(info);
  return fd.close_checked();
}

}  // namespace

std::string temporary_sibling(std::string_view target) {
  auto name = path::file_name(target);
  std::string shown = name ? path::display(*name) : std::string("documento.md");
  return join(directory_of(target), "." + shown + ".tmp");
}

std::optional<FileError> write_atomically(const std::string& target, std::string_view bytes,
                                          FileIdentity* written) {
  // Writing through a link means replacing the file the link leads to; the
  // temporary file must sit beside that file, on its file system.
  auto resolved = resolve_link_chain(target);
  if (auto* failed = std::get_if<FileError>(&resolved)) return *failed;
  const std::string& destination = std::get<std::string>(resolved);

  const std::string dir = directory_of(destination);
  if (auto failed = create_directories(dir)) return failed;

  std::optional<struct stat> old_file;
  struct stat info {};
  if (::stat(destination.c_str(), &info) == 0 && S_ISREG(info.st_mode)) old_file = info;

  const std::string temp = temporary_sibling(destination);
  auto created = create_temporary(temp);
  if (auto* failed = std::get_if<FileError>(&created)) return *failed;

  FileIdentity identity;
  if (int error = fill_temporary(std::move(std::get<UniqueFd>(created)), bytes, old_file, identity)) {
    ::unlink(temp.c_str());
    return os_error(error);
  }

  if (::rename(temp.c_str(), destination.c_str()) != 0) {
    int error = errno;
    ::unlink(temp.c_str());
    return os_error(error);
  }

  if (written) *written = identity;
  if (int error = sync_directory(dir)) return os_error(error);
  return std::nullopt;
}

}  // namespace tl
