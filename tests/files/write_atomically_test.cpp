#include "files/write_atomically.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <barrier>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "files/temporary_file.h"
#include "files/unique_fd.h"
#include "in_child.h"
#include "support/scoped_env.h"
#include "syscall_log.h"
#include "file_checks.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The process's umask, changed for one test.
class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : previous_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(previous_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t previous_;
};

// The random part of ".notas.md.XXXXXX.tmp" replaced by "XXXXXX", so that
// recorded calls can be compared with fixed text.
std::string masked(std::string event) {
  const std::string lead = ".notas.md.";
  for (std::size_t at = event.find(lead); at != std::string::npos; at = event.find(lead, at + 1)) {
    std::size_t suffix = at + lead.size();
    if (event.compare(suffix + 6, 4, ".tmp") == 0) event.replace(suffix, 6, "XXXXXX");
  }
  return event;
}

std::vector<std::string> masked(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const auto& event : events) out.push_back(masked(event));
  return out;
}

// The path with every link resolved, as the system names a descriptor's file.
std::string canonical_path(const std::string& path) {
  char real[PATH_MAX];
  return ::realpath(path.c_str(), real) ? std::string(real) : path;
}

// Saving must leave only the target behind: never a temporary file.
class WriteAtomically : public ::testing::Test {
 protected:
  std::string save(const std::string& name, const std::string& bytes) {
    auto failed = write_atomically(dir / name, bytes);
    return failed ? failed->text : "";
  }

  TempDir dir;
};

TEST_F(WriteAtomically, WritesTheBytesExactlyAndLeavesNoTemporaryFile) {
  const std::string text = "# Título\r\nsem marca de ordem\n\xEF\xBB\xBF no meio";
  EXPECT_EQ(save("notas.md", text), "");
  EXPECT_EQ(read_file(dir / "notas.md"), text);
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, ReplacesALongerFileWhole) {
  write_file(dir / "notas.md", std::string(10000, 'x'));
  EXPECT_EQ(save("notas.md", "curto"), "");
  EXPECT_EQ(read_file(dir / "notas.md"), "curto");
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, CreatesMissingDirectoriesWithTheirAncestors) {
  EXPECT_EQ(save("a/b/c/notas.md", "texto"), "");
  EXPECT_EQ(read_file(dir / "a/b/c/notas.md"), "texto");
  EXPECT_THAT(dir.entries("a/b/c"), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, FailsWhenAFileStandsWhereADirectoryIsNeeded) {
  write_file(dir / "arquivo", "conteúdo");
  EXPECT_EQ(save("arquivo/sub/notas.md", "texto"), "Not a directory (os error 20)");
  EXPECT_EQ(read_file(dir / "arquivo"), "conteúdo");
}

TEST_F(WriteAtomically, AFailedRenameRemovesTheTemporaryFileAndReportsTheRename) {
  write_file(dir / "notas.md", "fica");
  SyscallLog log;
  {
    SyscallFaults faults(0, 0, EXDEV);
    EXPECT_EQ(save("notas.md", "texto"), "Invalid cross-device link (os error 18)");
  }
  EXPECT_THAT(log.events(), ::testing::Contains(::testing::StartsWith("rename ")));
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
  EXPECT_EQ(read_file(dir / "notas.md"), "fica");
}

TEST_F(WriteAtomically, AFileLargerThanTheProcessMayWriteIsAnErrorAndLeavesTheTarget) {
  // The editor ignores SIGXFSZ from its start, so that a file size limit
  // (ulimit -f) makes the write fail with "File too large" instead of killing
  // the process with the unsaved text. The limit and the signal belong to the
  // child alone.
  write_file(dir / "notas.md", "antigo");
  std::string error = in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small {};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("setrlimit failed");
    return save("notas.md", std::string(100000, 'y'));
  });
  EXPECT_EQ(error, "File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "notas.md"), "antigo");
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, CreatesPrivatelyWidensFlushesRenamesAndFlushesTheDirectory) {
  // Without the first flush a power loss after the rename can leave an empty
  // file under the target's name; without the second, the old file. The
  // widening comes before any byte is written.
  const std::string canonical = canonical_path(dir.path());
  write_file(dir / "notas.md", "antigo");
  ASSERT_EQ(::chmod((dir / "notas.md").c_str(), 0644), 0);

  ScopedUmask umask(022);
  SyscallLog log;
  EXPECT_EQ(save("notas.md", "novo"), "");
  EXPECT_THAT(masked(log.events()),
              ElementsAre("create " + canonical + "/.notas.md.XXXXXX.tmp 0600",
                          "fchmod " + canonical + "/.notas.md.XXXXXX.tmp 0644",
                          "fsync " + canonical + "/.notas.md.XXXXXX.tmp",
                          "rename " + canonical + "/.notas.md.XXXXXX.tmp -> " + canonical + "/notas.md",
                          "fsync " + canonical));
}

TEST_F(WriteAtomically, TheTemporaryFileIsBornReadableByItsOwnerOnly) {
  // Whoever opens a file keeps access to it whatever its mode becomes later:
  // a temporary file born 0666 could be opened by anyone before being
  // narrowed, and read once the text is in it. Even with no umask at all, it
  // is born private and only widened to what the target is to have.
  struct Case {
    std::optional<mode_t> existing;
    mode_t expected;
  };
  const Case cases[] = {{0644, 0644}, {0666, 0666}, {0600, 0600}, {0444, 0444}, {std::nullopt, 0666}};
  ScopedUmask umask(0);
  for (const auto& [existing, expected] : cases) {
    ::unlink((dir / "notas.md").c_str());
    if (existing) {
      write_file(dir / "notas.md", "antigo");
      ASSERT_EQ(::chmod((dir / "notas.md").c_str(), *existing), 0);
    }
    SyscallLog log;
    EXPECT_EQ(save("notas.md", "novo"), "");
    std::vector<std::string> created;
    for (const auto& event : masked(log.events()))
      if (event.starts_with("create ")) created.push_back(event);
    EXPECT_THAT(created, ElementsAre("create " + canonical_path(dir.path()) + "/.notas.md.XXXXXX.tmp 0600"))
        << "for a target of mode " << std::oct << existing.value_or(0);
    EXPECT_EQ(permission_bits(dir / "notas.md"), expected) << "for mode " << std::oct << expected;
  }
}

TEST_F(WriteAtomically, AnExistingFileKeepsItsPermissions) {
  for (mode_t mode : {0600, 0640, 0755, 0444}) {
    write_file(dir / "notas.md", "antigo");
    ASSERT_EQ(::chmod((dir / "notas.md").c_str(), mode), 0);
    EXPECT_EQ(save("notas.md", "novo"), "");
    EXPECT_EQ(permission_bits(dir / "notas.md"), mode) << "for mode " << std::oct << mode;
    EXPECT_EQ(read_file(dir / "notas.md"), "novo");
  }
}

TEST_F(WriteAtomically, ANewFileGetsTheDefaultPermissions) {
  const std::pair<mode_t, mode_t> cases[] = {{0, 0666}, {022, 0644}, {027, 0640}, {077, 0600}, {0277, 0400}};
  for (const auto& [mask, expected] : cases) {
    ::unlink((dir / "nova.md").c_str());
    std::string error;
    {
      ScopedUmask umask(mask);
      error = save("nova.md", "texto");
    }
    EXPECT_EQ(error, "");
    EXPECT_EQ(permission_bits(dir / "nova.md"), expected) << "for umask " << std::oct << mask;
  }
}

TEST_F(WriteAtomically, ThroughASymbolicLinkReplacesThePointeeAndKeepsTheLink) {
  write_file(dir / "real.md", "antigo");
  ASSERT_EQ(::chmod((dir / "real.md").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("real.md", (dir / "atalho.md").c_str()), 0);

  EXPECT_EQ(save("atalho.md", "novo"), "");
  EXPECT_TRUE(is_symlink(dir / "atalho.md"));
  EXPECT_EQ(read_file(dir / "real.md"), "novo");
  EXPECT_EQ(permission_bits(dir / "real.md"), 0600u);
  EXPECT_THAT(dir.entries(), ElementsAre("atalho.md", "real.md"));
}

TEST_F(WriteAtomically, FollowsAChainOfRelativeLinksAcrossDirectories) {
  // links/a.md -> b.md -> ../docs/real.md: each relative target counts from
  // the directory of the link that holds it.
  ASSERT_EQ(::mkdir((dir / "links").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((dir / "docs").c_str(), 0755), 0);
  write_file(dir / "docs/real.md", "antigo");
  ASSERT_EQ(::symlink("../docs/real.md", (dir / "links/b.md").c_str()), 0);
  ASSERT_EQ(::symlink("b.md", (dir / "links/a.md").c_str()), 0);

  EXPECT_EQ(save("links/a.md", "novo"), "");
  EXPECT_TRUE(is_symlink(dir / "links/a.md"));
  EXPECT_TRUE(is_symlink(dir / "links/b.md"));
  EXPECT_EQ(read_file(dir / "docs/real.md"), "novo");
  EXPECT_THAT(dir.entries("links"), ElementsAre("a.md", "b.md"));
  EXPECT_THAT(dir.entries("docs"), ElementsAre("real.md"));
}

TEST_F(WriteAtomically, ThroughADanglingLinkCreatesTheFileItNames) {
  ASSERT_EQ(::symlink("ainda-nao.md", (dir / "atalho.md").c_str()), 0);
  EXPECT_EQ(save("atalho.md", "texto"), "");
  EXPECT_TRUE(is_symlink(dir / "atalho.md"));
  EXPECT_EQ(read_file(dir / "ainda-nao.md"), "texto");
}

TEST_F(WriteAtomically, ReportsALinkThatLeadsBackToItself) {
  ASSERT_EQ(::symlink("b.md", (dir / "a.md").c_str()), 0);
  ASSERT_EQ(::symlink("a.md", (dir / "b.md").c_str()), 0);
  EXPECT_EQ(save("a.md", "texto"), "Too many levels of symbolic links (os error 40)");
  EXPECT_THAT(dir.entries(), ElementsAre("a.md", "b.md"));
}

// Something at the target that is not a regular file: renaming a new file
// over it would destroy it (a FIFO another program reads, a socket, a folder).
struct Occupant {
  const char* what;
  const char* kind;  // as the message names it
  std::function<void(const std::string& at)> plant;
  std::function<bool(const std::string& at)> still_there;
};

bool has_type(const std::string& at, mode_t type) {
  struct stat info {};
  return ::lstat(at.c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
}

void bind_socket(const std::string& at) {
  UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
  ASSERT_TRUE(fd.valid());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(at.size(), sizeof address.sun_path);
  at.copy(address.sun_path, at.size());
  ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
}

const Occupant occupants[] = {
    {"a FIFO", "um FIFO", [](auto& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
     [](auto& at) { return has_type(at, S_IFIFO); }},
    {"a folder", "uma pasta", [](auto& at) { ASSERT_EQ(::mkdir(at.c_str(), 0755), 0); },
     [](auto& at) { return has_type(at, S_IFDIR); }},
    {"a socket", "um socket", [](auto& at) { bind_socket(at); }, [](auto& at) { return has_type(at, S_IFSOCK); }},
};

TEST_F(WriteAtomically, ReplacesOnlyARegularFileWhetherNamedOrReachedThroughALink) {
  for (const Occupant& o : occupants) {
    for (bool through_link : {false, true}) {
      TempDir here;
      const std::string special = here / "especial";
      o.plant(special);
      std::string target = special;
      if (through_link) {
        target = here / "notas.md";
        ASSERT_EQ(::symlink("especial", target.c_str()), 0);
      }
      auto failed = write_atomically(target, "texto");
      ASSERT_TRUE(failed) << o.what << (through_link ? " through a link" : "");
      const std::string lead =
          through_link ? "O link leva a “" + special + "”, que não" : "“" + special + "” não";
      EXPECT_EQ(failed->text, lead + " é um arquivo comum (é " + o.kind +
                                  "); só um arquivo comum é substituído ao salvar.");
      EXPECT_TRUE(o.still_there(special)) << o.what << " was replaced";
      EXPECT_EQ(is_symlink(target), through_link);
      EXPECT_EQ(here.entries().size(), through_link ? 2u : 1u) << "a temporary file was left beside " << o.what;
    }
  }
}

TEST_F(WriteAtomically, NeverReplacesADeviceNode) {
  // A word list linked to /dev/zero, saved by the superuser, once left the
  // machine a 7-byte file where its zero device had been. The node here is
  // the test's own, in its own folder: making one needs the superuser.
  if (::geteuid() != 0) GTEST_SKIP() << "only the superuser may make a device node";
  const std::string node = dir / "zero";
  ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 5)), 0);
  ASSERT_EQ(::symlink("zero", (dir / "palavras.txt").c_str()), 0);
  for (const char* name : {"palavras.txt", "zero"}) {
    auto failed = write_atomically(dir / name, "palavra\n");
    ASSERT_TRUE(failed) << name;
    EXPECT_THAT(failed->text, HasSubstr("não é um arquivo comum (é um dispositivo)")) << name;
    struct stat info {};
    ASSERT_EQ(::lstat(node.c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced through " << name;
    EXPECT_EQ(info.st_rdev, ::makedev(1, 5));
  }
  EXPECT_THAT(dir.entries(), ElementsAre("palavras.txt", "zero"));
}

TEST_F(WriteAtomically, SomethingPlantedAtTheTargetWhileWritingIsNotReplaced) {
  // The first look finds a file (or nothing); while the text is flushed a
  // FIFO takes its place. The look right before the rename refuses it.
  for (bool existed : {true, false}) {
    TempDir here;
    const std::string target = here / "notas.md";
    if (existed) write_file(target, "antigo");
    std::optional<FileError> failed;
    {
      WhileFlushing plant([&] {
        ::unlink(target.c_str());
        ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
      });
      failed = write_atomically(target, "texto");
    }
    ASSERT_TRUE(failed) << (existed ? "over a file" : "a new file");
    EXPECT_THAT(failed->text, HasSubstr("não é um arquivo comum (é um FIFO)"));
    EXPECT_TRUE(has_type(target, S_IFIFO));
    EXPECT_THAT(here.entries(), ElementsAre("notas.md"));
  }
}

TEST_F(WriteAtomically, ThroughADanglingLinkIntoAMissingFolderCreatesBoth) {
  // What the user named is the link; the file it names is what they mean to
  // write, as for any dangling link.
  ASSERT_EQ(::symlink("novo/sub/notas.md", (dir / "atalho.md").c_str()), 0);
  EXPECT_EQ(save("atalho.md", "texto"), "");
  EXPECT_TRUE(is_symlink(dir / "atalho.md"));
  EXPECT_EQ(read_file(dir / "novo/sub/notas.md"), "texto");
}

TEST_F(WriteAtomically, LeavesWhatOthersKeepBesideTheTargetAlone) {
  // Another writer's temporary file (this editor's own, or an older one's
  // under the fixed name) is still being written: removing it would make
  // that writer rename nothing, or rename our file as if it were its own.
  write_file(dir / ".notas.md.tmp", "outro editor");
  write_file(dir / ".notas.md.AbC123.tmp", "outra janela");
  ASSERT_EQ(::symlink("alheio.txt", (dir / ".notas.md.Zz9Zz9.tmp").c_str()), 0);

  EXPECT_EQ(save("notas.md", "texto"), "");
  EXPECT_EQ(read_file(dir / "notas.md"), "texto");
  EXPECT_EQ(read_file(dir / ".notas.md.tmp"), "outro editor");
  EXPECT_EQ(read_file(dir / ".notas.md.AbC123.tmp"), "outra janela");
  EXPECT_TRUE(is_symlink(dir / ".notas.md.Zz9Zz9.tmp"));
  EXPECT_THAT(dir.entries(), ElementsAre(".notas.md.AbC123.tmp", ".notas.md.Zz9Zz9.tmp", ".notas.md.tmp", "notas.md"));
}

TEST_F(WriteAtomically, TellsWhichFileItPutInPlace) {
  write_file(dir / "notas.md", "antigo");
  WriteResult result = write_atomically_identified(dir / "notas.md", "novo");
  ASSERT_TRUE(std::holds_alternative<FileIdentity>(result));
  struct stat info {};
  ASSERT_EQ(::stat((dir / "notas.md").c_str(), &info), 0);
  EXPECT_EQ(std::get<FileIdentity>(result), identity_of(info));
  EXPECT_EQ(std::get<FileIdentity>(result).size, 4);
}

// Two saves of one file at the same moment, as from two windows: one round.
struct RaceRound {
  std::string a, b;
  WriteResult saved_a, saved_b;
};

RaceRound race(const std::string& target, int round) {
  RaceRound r{"A " + std::to_string(round) + "\n" + std::string(20000, 'a'),
              "B " + std::to_string(round) + "\n" + std::string(30000, 'b'), FileIdentity{}, FileIdentity{}};
  std::barrier start(2);
  std::thread other([&] {
    start.arrive_and_wait();
    r.saved_b = write_atomically_identified(target, r.b);
  });
  start.arrive_and_wait();
  r.saved_a = write_atomically_identified(target, r.a);
  other.join();
  return r;
}

TEST_F(WriteAtomically, TwoSavesAtOnceNeverLoseATextToldSaved) {
  // With one fixed temporary name, each writer removed the other's file:
  // one renamed the other's half-written file into place and reported its
  // own text saved. Every round here: both saves succeed, and the file in
  // place is the very file one of them wrote, with that writer's text whole;
  // nothing is left beside it. (tintaleaf-save-race runs the same for longer.)
  const std::string target = dir / "notas.md";
  for (int round = 0; round < 300; ++round) {
    RaceRound r = race(target, round);
    const auto* a = std::get_if<FileIdentity>(&r.saved_a);
    const auto* b = std::get_if<FileIdentity>(&r.saved_b);
    ASSERT_TRUE(a && b) << "round " << round << ": a save failed";
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    const FileIdentity in_place = identity_of(info);
    const std::string text = read_file(target);
    ASSERT_TRUE((in_place == *a && text == r.a) || (in_place == *b && text == r.b))
        << "round " << round << ": the file in place (" << text.size() << " bytes) is neither save's own";
    ASSERT_THAT(dir.entries(), ElementsAre("notas.md")) << "round " << round;
  }
}

// A file system that keeps no Unix modes, or cannot flush directories, with
// the log going to a folder of its own.
class WriteAtomicallyOnAnOddFileSystem : public WriteAtomically {
 protected:
  std::string log_text() const { return read_file(logs / "tintaleaf.log"); }

  TempDir logs;
  ScopedEnv log_dir{"TMPDIR", logs.path()};
};

TEST_F(WriteAtomicallyOnAnOddFileSystem, AModeChangeRefusedIsLoggedAndTheSaveSucceeds) {
  for (int refusal : {EPERM, ENOTSUP, ENOSYS}) {
    write_file(dir / "notas.md", "antigo");
    ASSERT_EQ(::chmod((dir / "notas.md").c_str(), 0644), 0);
    {
      SyscallFaults faults(refusal, 0);
      EXPECT_EQ(save("notas.md", "novo"), "") << "for errno " << refusal;
    }
    EXPECT_EQ(read_file(dir / "notas.md"), "novo");
    EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
    EXPECT_THAT(log_text(), HasSubstr("recusou as permissões 0644 para “" + (dir / "notas.md") + "”"));
    EXPECT_THAT(log_text(), HasSubstr(os_error(refusal).text));
  }
}

TEST_F(WriteAtomicallyOnAnOddFileSystem, AModeChangeThatFailsOtherwiseFailsTheSave) {
  write_file(dir / "notas.md", "antigo");
  ASSERT_EQ(::chmod((dir / "notas.md").c_str(), 0644), 0);
  SyscallFaults faults(EIO, 0);
  EXPECT_EQ(save("notas.md", "novo"), "Input/output error (os error 5)");
  EXPECT_EQ(read_file(dir / "notas.md"), "antigo");
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomicallyOnAnOddFileSystem, ADirectoryThatCannotBeFlushedDoesNotUndoASave) {
  // The rename has happened: the new text is the file. Calling that a failure
  // would leave the document marked unsaved while the disk holds it.
  const std::pair<int, bool> cases[] = {{EIO, true}, {ENOSPC, true}, {EINVAL, false}};
  for (const auto& [error, logged] : cases) {
    write_file(logs / "tintaleaf.log", "");
    {
      SyscallFaults faults(0, error);
      EXPECT_EQ(save("notas.md", "novo " + std::to_string(error)), "") << "for errno " << error;
    }
    EXPECT_EQ(read_file(dir / "notas.md"), "novo " + std::to_string(error));
    EXPECT_EQ(log_text().find("foi salvo, mas a pasta não pôde ser gravada no disco") != std::string::npos, logged)
        << "for errno " << error;
  }
}

}  // namespace
}  // namespace tl::test
