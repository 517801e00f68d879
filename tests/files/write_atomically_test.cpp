#include "app/files/write_atomically.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "syscall_log.h"
#include "temp_dir.h"

namespace tl {
namespace {

using ::testing::ElementsAre;
using testing::exists_without_following;
using testing::is_symlink;
using testing::permission_bits;
using testing::read_file;
using testing::SyscallLog;
using testing::TempDir;
using testing::write_file;

// Saving must leave only the target behind: never the temporary sibling.
class WriteAtomically : public ::testing::Test {
 protected:
  std::string save(const std::string& name, const std::string& bytes) {
    auto failed = write_atomically(dir / name, bytes);
    return failed ? failed->text : "";
  }

  TempDir dir;
};

TEST(TemporarySibling, IsAHiddenNameBesideTheTarget) {
  const std::pair<std::string, std::string> cases[] = {
      {"notas.md", ".notas.md.tmp"},
      {"docs/notas.md", "docs/.notas.md.tmp"},
      {"/home/ana/notas.md", "/home/ana/.notas.md.tmp"},
      {"/notas.md", "/.notas.md.tmp"},
      {"docs//notas.md", "docs/.notas.md.tmp"},
      {"docs/notas/", "docs/.notas.tmp"},
      {"docs/n\xFF.md", "docs/.n\xEF\xBF\xBD.md.tmp"},
      {"docs/..", "docs/.documento.md.tmp"},
      {"/", "/.documento.md.tmp"},
  };
  for (const auto& [target, expected] : cases) {
    EXPECT_EQ(temporary_sibling(target), expected) << "for " << target;
  }
}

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
  ASSERT_EQ(::mkdir((dir / "pasta").c_str(), 0755), 0);
  write_file(dir / "pasta/dentro.md", "fica");

  SyscallLog log;
  EXPECT_EQ(save("pasta", "texto"), "Is a directory (os error 21)");
  EXPECT_THAT(log.events(), ::testing::Contains(::testing::StartsWith("rename ")));
  EXPECT_THAT(dir.entries(), ElementsAre("pasta"));
  EXPECT_EQ(read_file(dir / "pasta/dentro.md"), "fica");
}

TEST_F(WriteAtomically, AFailedWriteRemovesTheTemporaryFileAndLeavesTheTarget) {
  write_file(dir / "notas.md", "antigo");
  // Limit the size of files this process may write, so that writing fails
  // half-way with "File too large" instead of killing the process.
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  auto old_handler = ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  std::string error = save("notas.md", std::string(100000, 'y'));

  ::setrlimit(RLIMIT_FSIZE, &before);
  ::signal(SIGXFSZ, old_handler);
  EXPECT_EQ(error, "File too large (os error 27)");
  EXPECT_EQ(read_file(dir / "notas.md"), "antigo");
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, FlushesTheFileBeforeTheRenameAndTheDirectoryAfterIt) {
  // Without the first flush a power loss after the rename can leave an empty
  // file under the target's name; without the second, the old file.
  char real[PATH_MAX];
  ASSERT_NE(::realpath(dir.path().c_str(), real), nullptr);
  const std::string canonical = real;
  write_file(dir / "notas.md", "antigo");

  SyscallLog log;
  EXPECT_EQ(save("notas.md", "novo"), "");
  EXPECT_THAT(log.events(),
              ElementsAre("fsync " + canonical + "/.notas.md.tmp",
                          "rename " + (dir / ".notas.md.tmp") + " -> " + (dir / "notas.md"),
                          "fsync " + canonical));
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
  mode_t previous = ::umask(027);
  std::string error = save("nova.md", "texto");
  ::umask(previous);
  EXPECT_EQ(error, "");
  EXPECT_EQ(permission_bits(dir / "nova.md"), 0640u);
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

TEST_F(WriteAtomically, DoesNotFollowALinkPlantedAtTheTemporaryName) {
  write_file(dir / "alheio.txt", "intocado");
  ASSERT_EQ(::symlink((dir / "alheio.txt").c_str(), (dir / ".notas.md.tmp").c_str()), 0);

  EXPECT_EQ(save("notas.md", "texto"), "");
  EXPECT_EQ(read_file(dir / "alheio.txt"), "intocado");
  EXPECT_EQ(read_file(dir / "notas.md"), "texto");
  EXPECT_FALSE(is_symlink(dir / "notas.md"));
  EXPECT_THAT(dir.entries(), ElementsAre("alheio.txt", "notas.md"));
}

TEST_F(WriteAtomically, DoesNotWriteIntoAHardLinkAtTheTemporaryName) {
  write_file(dir / "alheio.txt", "intocado");
  ASSERT_EQ(::link((dir / "alheio.txt").c_str(), (dir / ".notas.md.tmp").c_str()), 0);

  EXPECT_EQ(save("notas.md", "texto"), "");
  EXPECT_EQ(read_file(dir / "alheio.txt"), "intocado");
  EXPECT_EQ(read_file(dir / "notas.md"), "texto");
}

TEST_F(WriteAtomically, IsNotBlockedByAPipeAtTheTemporaryName) {
  // Opening a FIFO for writing waits for a reader: the save would hang.
  ASSERT_EQ(::mkfifo((dir / ".notas.md.tmp").c_str(), 0644), 0);
  EXPECT_EQ(save("notas.md", "texto"), "");
  EXPECT_EQ(read_file(dir / "notas.md"), "texto");
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, ReplacesATemporaryFileLeftByAnEarlierCrash) {
  write_file(dir / ".notas.md.tmp", std::string(5000, 'z'));
  EXPECT_EQ(save("notas.md", "texto"), "");
  EXPECT_EQ(read_file(dir / "notas.md"), "texto");
  EXPECT_THAT(dir.entries(), ElementsAre("notas.md"));
}

TEST_F(WriteAtomically, FailsClearlyWhenADirectoryHoldsTheTemporaryName) {
  write_file(dir / "notas.md", "antigo");
  ASSERT_EQ(::mkdir((dir / ".notas.md.tmp").c_str(), 0755), 0);
  EXPECT_EQ(save("notas.md", "texto"), "Is a directory (os error 21)");
  EXPECT_EQ(read_file(dir / "notas.md"), "antigo");
}

}  // namespace
}  // namespace tl
