#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>

#include "app/startup_path.h"
#include "shell/config_storage.h"
#include "support/temp_dir.h"

namespace tl::test {
namespace {

TEST(StartupPath, ARelativePathIsJoinedToTheCurrentDirectory) {
  // Kept in the recent list, a bare "notas.md" would later open whatever
  // file of that name sits in the folder the editor is started from.
  char* here = ::getcwd(nullptr, 0);
  ASSERT_NE(here, nullptr);
  const std::string current = here;
  std::free(here);
  EXPECT_EQ(startup_path("notas.md"), (current == "/" ? "" : current) + "/notas.md");
  EXPECT_EQ(startup_path("/docs/a.md"), "/docs/a.md");
  EXPECT_EQ(startup_path(std::nullopt), std::nullopt);
}

TEST(AbsolutePath, JoinsByComponentsWithoutResolvingAnything) {
  // Single dots and doubled slashes drop out of a relative path, but ".." stays: past a symbolic
  // link, removing it from the text could name another folder. An absolute path comes back
  // untouched, and bytes that are not UTF-8 pass through.
  const std::pair<std::string, std::string> cases[] = {
      {"notas.md", "/home/ana/notas.md"},
      {"./notas.md", "/home/ana/notas.md"},
      {"././docs//./notas.md", "/home/ana/docs/notas.md"},
      {"../notas.md", "/home/ana/../notas.md"},
      {"docs/", "/home/ana/docs/"},
      {".", "/home/ana"},
      {"n\xFF.md", "/home/ana/n\xFF.md"},
      {"/etc//notas.md", "/etc//notas.md"},
      {"", ""},
  };
  for (const auto& [path, expected] : cases) EXPECT_EQ(absolute_path(path, "/home/ana"), expected) << path;
  EXPECT_EQ(absolute_path("notas.md", "/"), "/notas.md");
  // With no folder known, the relative path is returned as it is.
  EXPECT_EQ(absolute_path("notas.md", std::nullopt), "notas.md");
}

TEST(ConfigStorage, TextFormRoundTripsAndRejectsDamage) {
  // A tab divides key from value and a newline ends the entry, so both need escaping inside a
  // value. The backslash followed by a "t" must not come back as a tab.
  std::map<std::string, std::string> values{{"tintaleaf.settings", "(a:\"x\\ty\")\n\ttab"}, {"k", ""}};
  std::map<std::string, std::string> back;
  ASSERT_TRUE(decode_storage(encode_storage(values), back));
  EXPECT_EQ(back, values);
  // In turn: no separator, no closing newline, an unknown escape.
  for (std::string broken : {"no tab\n", "key\tvalue", "k\tbad \\q escape\n"}) {
    std::map<std::string, std::string> out{{"keep", "me"}};
    EXPECT_FALSE(decode_storage(broken, out)) << broken;
    // A failed decode leaves the entry that was already in the map.
    EXPECT_EQ(out.at("keep"), "me");
  }
}

TEST(ConfigStorage, PersistsAcrossInstancesAndIgnoresACorruptFile) {
  TempDir dir;
  std::string file = dir / "nested/tintaleaf/storage.txt";
  {
    // The nested folders do not exist yet; reading finds nothing, and flush has to create them.
    ConfigStorage s(file);
    EXPECT_FALSE(s.get_string("tintaleaf.settings"));
    s.set_string("tintaleaf.settings", "(view:Editor)");
    s.flush();
  }
  {
    ConfigStorage s(file);
    EXPECT_EQ(s.get_string("tintaleaf.settings"), "(view:Editor)");
  }
  write_file(file, "garbage without tab");
  ConfigStorage s(file);
  EXPECT_FALSE(s.get_string("tintaleaf.settings"));
}

TEST(ConfigStorage, FlushWritesAPrivateFileAndLeavesOtherWritersFilesAlone) {
  // Another editor closing at the same moment may be writing its own
  // temporary file beside the storage file.
  TempDir dir;
  const std::string file = dir / "storage.txt";
  dir.write("storage.txt.tmp", "outro");
  dir.write(".storage.txt.AbC123.tmp", "outro");
  ConfigStorage s(file);
  s.set_string("tintaleaf.settings", "(view:Editor)");
  s.flush();
  // Listing the whole folder also shows that flush left no temporary file of its own behind.
  EXPECT_EQ(dir.entries(), (std::set<std::string>{".storage.txt.AbC123.tmp", "storage.txt", "storage.txt.tmp"}));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask keeps the permission bits; 0600 lets only the owner read and write.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ConfigStorage(file).get_string("tintaleaf.settings"), "(view:Editor)");
}

TEST(ConfigStorage, WhatIsNoSmallRegularFileAtThePathGivesAnEmptyStore) {
  // Read at start, before the window shows: a FIFO there froze the start for
  // good, a link to /dev/zero read until the memory ran out.
  TempDir dir;
  const std::string fifo = dir / "fila.txt", zero = dir / "zero.txt", huge = dir / "enorme.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(::symlink("/dev/zero", zero.c_str()), 0);
  {
    // Well-formed, but far beyond any settings text.
    std::ofstream out(huge, std::ios::binary);
    // 17u << 20 is 17 times 1,048,576, or 17,825,792 characters. The stream closes with this
    // block, so the file is complete before it is read.
    out << "tintaleaf.settings\t" << std::string(17u << 20, 'x') << "\n";
  }
  for (const std::string& file : {fifo, zero, huge}) {
    ConfigStorage s(file);
    EXPECT_FALSE(s.get_string("tintaleaf.settings")) << file;
  }
}

}  // namespace
}  // namespace tl::test
