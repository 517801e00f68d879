#include "files/write_atomically.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>

#include "document/path_parts.h"
#include "files/create_directories.h"
#include "files/file_writes.h"
#include "files/new_file_mode.h"
#include "files/resolve_link.h"
#include "files/temporary_file.h"
#include "files/unique_fd.h"
#include "log/log_line.h"

namespace tl {
namespace {

std::string quoted(const std::string& path) { return "“" + path::display(path) + "”"; }

std::string octal(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode));
  return text;
}

// Gives the new file the old one's owner and group, as far as we may. Only
// the superuser may give a file away; anyone may pass it to a group they
// belong to. Otherwise the new file simply stays ours.
void copy_owner(int fd, const struct stat& mine, const struct stat& old_file) {
  if (mine.st_uid == old_file.st_uid && mine.st_gid == old_file.st_gid) return;
  if (::fchown(fd, old_file.st_uid, old_file.st_gid) != 0) {
    (void)::fchown(fd, static_cast<uid_t>(-1), old_file.st_gid);
  }
}

// Answers of a file system that keeps no Unix modes (vfat, many FUSE mounts).
bool refuses_modes(int error) { return error == EPERM || error == ENOTSUP || error == ENOSYS; }

// Widens the private temporary file to the mode the saved file should have.
// Ownership goes first because changing it clears the set-user-ID and
// set-group-ID bits. A file system that will not change modes leaves the
// file as that file system makes it, which loses nothing of the text: it is
// logged and the save goes on.
int set_attributes(int fd, const std::optional<struct stat>& old_file, const std::string& target) {
  struct stat mine {};
  if (::fstat(fd, &mine) != 0) return errno;
  if (old_file) copy_owner(fd, mine, *old_file);
  const mode_t wanted = old_file ? old_file->st_mode & 07777 : new_file_mode();
  if ((mine.st_mode & 07777) == wanted) return 0;
  if (::fchmod(fd, wanted) == 0) return 0;
  const int error = errno;
  if (!refuses_modes(error)) return error;
  log_line("o sistema de arquivos recusou as permissões " + octal(wanted) + " para " + quoted(target) +
           "; o arquivo é salvo com as que ele mesmo dá: " + os_error(error).text);
  return 0;
}

// Everything from the open temporary file to the closed one, flushed to the
// disk: what it then is, or an errno value.
std::variant<FileIdentity, FileError> fill_temporary(UniqueFd& fd, const ByteWriter& write,
                                                     const std::optional<struct stat>& old_file,
                                                     const std::string& target) {
  if (int error = set_attributes(fd.get(), old_file, target)) return os_error(error);
  if (auto failed = write(fd.get())) return *failed;
  if (int error = sync_fd(fd.get())) return os_error(error);
  struct stat written {};
  if (::fstat(fd.get(), &written) != 0) return os_error(errno);
  if (int error = fd.close_checked()) return os_error(error);
  return identity_of(written);
}

// The folder a save works in, open for the *at calls, so that the checks
// and the rename all meet the same folder even if a link on the way to it
// changes meanwhile. Read access lets the folder be flushed after the rename;
// a folder we may write into but not read is still used, unflushed.
struct Folder {
  UniqueFd fd;
  bool can_flush = false;
};

std::variant<Folder, FileError> open_folder(const std::string& dir) {
  const char* at = dir.empty() ? "." : dir.c_str();
  UniqueFd fd(::open(at, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) return Folder{std::move(fd), true};
  fd = UniqueFd(::open(at, O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (fd.valid()) return Folder{std::move(fd), false};
  return os_error(errno);
}

// What stands at `name` in the folder, the name itself and never where it
// might lead: nothing (a new file), a regular file (replaced), or anything
// else, which a rename would destroy and so is an error.
using Occupant = std::variant<std::optional<struct stat>, FileError>;

Occupant occupant(const Folder& folder, const std::string& name, const std::string& destination, bool through_link) {
  struct stat info {};
  if (::fstatat(folder.fd.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return std::optional<struct stat>();
    return os_error(errno);
  }
  if (!S_ISREG(info.st_mode)) return not_replaceable_error(destination, info.st_mode, through_link);
  return std::optional<struct stat>(info);
}

// Puts the written file at `name`, looking at what stands there right
// before: a FIFO or a device node planted while the text was written is
// refused like one found at the start. Where nothing stood, the rename
// refuses to replace what appeared since; a file system that cannot promise
// that (EINVAL) gets the plain rename after the look.
std::optional<FileError> rename_into_place(const Folder& folder, const TemporaryFile& temp, const std::string& name,
                                           const std::string& destination, bool through_link) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    Occupant now = occupant(folder, name, destination, through_link);
    if (auto* failed = std::get_if<FileError>(&now)) return *failed;
    const int dir = folder.fd.get();
    if (std::get<std::optional<struct stat>>(now)) {
      if (::renameat(dir, temp.name().c_str(), dir, name.c_str()) != 0) return os_error(errno);
      return std::nullopt;
    }
    if (::renameat2(dir, temp.name().c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0) return std::nullopt;
    if (errno == EINVAL) {
      if (::renameat(dir, temp.name().c_str(), dir, name.c_str()) != 0) return os_error(errno);
      return std::nullopt;
    }
    if (errno != EEXIST) return os_error(errno);
    // Something took the name since the look: look again.
  }
  return os_error(EEXIST);
}

// Makes the rename itself durable. It comes after the save has happened, so
// nothing here makes it a failure: some file systems cannot flush folders
// (unremarkable); any other failure is logged.
void sync_folder(const Folder& folder, const std::string& target) {
  if (!folder.can_flush) return;
  const int error = sync_fd(folder.fd.get());
  if (error == 0 || error == EINVAL || error == ENOTSUP) return;
  log_line(quoted(target) + " foi salvo, mas a pasta não pôde ser gravada no disco: " + os_error(error).text);
}

}  // namespace

WriteResult write_atomically_identified(const std::string& target, std::string_view bytes) {
  return write_atomically_from(target, [bytes](int fd) -> std::optional<FileError> {
    if (int error = write_all(fd, bytes)) return os_error(error);
    return std::nullopt;
  });
}

WriteResult write_atomically_from(const std::string& target, const ByteWriter& write) {
  // Writing through a link means replacing the file the link leads to; the
  // temporary file must sit beside that file, on its file system.
  auto resolved = resolve_link_chain(target);
  if (auto* failed = std::get_if<FileError>(&resolved)) return *failed;
  const std::string& destination = std::get<std::string>(resolved);
  const bool through_link = destination != target;
  const auto file_name = path::file_name(destination);
  if (!file_name) return os_error(destination.empty() ? ENOENT : EISDIR);
  const std::string name(*file_name);

  const std::string dir = directory_of(destination);
  if (auto failed = create_directories(dir)) return *failed;
  auto opened = open_folder(dir);
  if (auto* failed = std::get_if<FileError>(&opened)) return *failed;
  const Folder& folder = std::get<Folder>(opened);

  // Refused before a byte is written; looked at again before the rename.
  Occupant found = occupant(folder, name, destination, through_link);
  if (auto* failed = std::get_if<FileError>(&found)) return *failed;
  const std::optional<struct stat>& old_file = std::get<std::optional<struct stat>>(found);

  auto created = create_temporary_in(folder.fd.get(), destination, random_suffix);
  if (auto* failed = std::get_if<FileError>(&created)) return *failed;
  // From here on, every return before the rename removes the temporary file.
  TemporaryFile& temp = std::get<TemporaryFile>(created);

  auto filled = fill_temporary(temp.fd(), write, old_file, destination);
  if (auto* failed = std::get_if<FileError>(&filled)) return *failed;

  // The name is ours alone, so what this renames is the file just written.
  if (auto failed = rename_into_place(folder, temp, name, destination, through_link)) return *failed;
  temp.keep();

  sync_folder(folder, destination);
  return std::get<FileIdentity>(filled);
}

std::optional<FileError> write_atomically(const std::string& target, std::string_view bytes,
                                          FileIdentity* written) {
  WriteResult result = write_atomically_identified(target, bytes);
  if (auto* failed = std::get_if<FileError>(&result)) return std::move(*failed);
  if (written) *written = std::get<FileIdentity>(result);
  return std::nullopt;
}

}  // namespace tl
