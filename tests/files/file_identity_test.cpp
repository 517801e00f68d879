/*
 * Checks that a file's identity, as a probe reports it, changes when the file is altered or
 * replaced and holds still when it is only read or has its permissions changed. Each test starts
 * from one file with a fixed modification time in a temporary folder. The last test ties the probe
 * to the reading and writing functions, whose reported identities must equal a fresh probe.
 */
#include "files/file_identity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "files/read_text.h"
#include "files/write_atomically.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {


// A failed probe is recorded without stopping the test; the caller then goes on with a default
// identity.
FileIdentity identity(const std::string& path) {
  FileProbe probe = probe_file(path);
  const auto* found = std::get_if<FileIdentity>(&probe);
  EXPECT_NE(found, nullptr) << path;
  return found ? *found : FileIdentity{};
}

// A modification time of our choosing: two writes within one clock tick of
// the file system carry the same time, which is not what these cases test.
void set_mtime(const std::string& path, long seconds) {
  const timespec times[2] = {{seconds, 0}, {seconds, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

class FileIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    write_file(file, "primeira versão");
    set_mtime(file, 1000);
  }
  // Must stay declared before the path, which is built from it during construction.
  TempDir dir;
  std::string file = dir / "notas.md";
};

TEST_F(FileIdentityTest, WhatAnotherProgramMayDoShowsAsAChange) {
  const struct {
    const char* name;
    std::function<void(const std::string&)> act;
  } cases[] = {
      {"rewritten in place, same size, later time",
       [&](const std::string& p) {
         // Both texts take 16 bytes in UTF-8, so the size cannot give the change away; only the
         // time does.
         write_file(p, "segunda versão!");
         set_mtime(p, 2000);
       }},
      {"grown, time put back", [&](const std::string& p) {
         write_file(p, "primeira versão, com mais");
         set_mtime(p, 1000);
       }},
      {"replaced by a rename, same bytes and time",
       [&](const std::string& p) {
         write_file(p + ".novo", "primeira versão");
         set_mtime(p + ".novo", 1000);
         // Size and time match the old file's, so only its being a different file can show.
         ASSERT_EQ(std::rename((p + ".novo").c_str(), p.c_str()), 0);
       }},
  };
  for (const auto& c : cases) {
    // The fixture runs this once per test, so each case restores the contents and time itself.
    SetUp();
    const FileIdentity before = identity(file);
    c.act(file);
    EXPECT_NE(identity(file), before) << c.name;
  }
}

TEST_F(FileIdentityTest, PermissionsAndReadingAreNoChange) {
  const FileIdentity before = identity(file);
  // This updates the inode's status-change time, so the identity must not depend on it.
  ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
  ASSERT_TRUE(std::holds_alternative<std::string>(read_text_file(file)));
  EXPECT_EQ(identity(file), before);
}

TEST_F(FileIdentityTest, GoneFilesAreMissingNotErrors) {
  // The last path goes through a regular file, for which the system reports a different error than
  // for a missing name.
  const std::string cases[] = {dir / "outro.md", dir / "pasta/notas.md", file + "/dentro.md"};
  for (const auto& path : cases)
    EXPECT_TRUE(std::holds_alternative<FileMissing>(probe_file(path))) << path;
}

TEST_F(FileIdentityTest, LinksAreFollowed) {
  ASSERT_EQ(::symlink("notas.md", (dir / "atalho.md").c_str()), 0);
  EXPECT_EQ(identity(dir / "atalho.md"), identity(file));
}

// What the editor remembers of its own reads and writes must be exactly what
// it finds when it looks again, or its own save would look like someone else's.
TEST_F(FileIdentityTest, ReadAndWrittenFilesReportWhatAProbeFinds) {
  FileIdentity read_from;
  ASSERT_TRUE(std::holds_alternative<std::string>(read_text_file(file, &read_from)));
  EXPECT_EQ(read_from, identity(file));

  ASSERT_EQ(::symlink("notas.md", (dir / "atalho.md").c_str()), 0);
  // Covers an existing file, a link to it and a file whose folders do not exist yet.
  for (const std::string& target : {file, dir / "atalho.md", dir / "nova/pasta/novo.md"}) {
    FileIdentity written;
    ASSERT_FALSE(write_atomically(target, "texto salvo", &written)) << target;
    EXPECT_EQ(written, identity(target)) << target;
    EXPECT_EQ(written.size, 11u);
  }
}

}  // namespace
}  // namespace tl::test
