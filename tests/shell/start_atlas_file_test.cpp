// The start atlas's cache folder follows the XDG rules: $XDG_CACHE_HOME when
// it is an absolute path, else ~/.cache; a relative value is ignored.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "shell/start_atlas_file.h"

namespace tl {
namespace {

// A null pointer is a variable that is not set, as getenv reports it; an empty folder value means
// there is nowhere to keep the cache.
struct FolderCase {
  const char* xdg_cache_home;
  const char* home;
  std::optional<std::string> folder;
};

TEST(CacheDirectory, FollowsTheXdgRules) {
  // An empty or relative XDG_CACHE_HOME counts as unset and falls back to the home folder. A
  // relative home is refused as well, so no row yields a path that depends on the working
  // directory.
  const FolderCase cases[] = {
      {"/c", "/h", "/c/tintaleaf"},
      {nullptr, "/h", "/h/.cache/tintaleaf"},
      {"", "/h", "/h/.cache/tintaleaf"},
      {"relative/cache", "/h", "/h/.cache/tintaleaf"},
      {nullptr, "relative", std::nullopt},
      {nullptr, nullptr, std::nullopt},
  };
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(std::string(c.xdg_cache_home ? c.xdg_cache_home : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(cache_directory(c.xdg_cache_home, c.home), c.folder);
  }
}

// A file that cannot be opened gives an empty string, which matches neither of the texts expected
// below.
std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

struct PlantedCase {
  const char* name;
  std::function<void(const std::string& cache, const std::string& victim)> plant;
};

// Something else at the cache's name: it is neither read nor written
// through; the new cache takes its place as a file of its own.
TEST(StartAtlasFile, NeitherReadsNorWritesThroughWhatIsPlantedAtItsName) {
  // mkdtemp writes the name it chose over the X's, so this has to be an array and not a string
  // literal.
  char dir_template[] = "/tmp/tintaleaf-atlas-test.XXXXXX";
  const std::string dir = mkdtemp(dir_template);
  const std::string victim = dir + "/victim";
  const PlantedCase cases[] = {
      {"a link to another file", [](const std::string& c, const std::string& v) { ASSERT_EQ(symlink(v.c_str(), c.c_str()), 0); }},
      {"a link to nowhere", [](const std::string& c, const std::string&) { ASSERT_EQ(symlink("/nonexistent/x", c.c_str()), 0); }},
      {"a pipe", [](const std::string& c, const std::string&) { ASSERT_EQ(mkfifo(c.c_str(), 0600), 0); }},
  };
  const char* old_cache = std::getenv("XDG_CACHE_HOME");
  // Copied because setenv may invalidate the pointer getenv returned.
  const std::string saved = old_cache ? old_cache : "";
  setenv("XDG_CACHE_HOME", dir.c_str(), 1);
  for (const PlantedCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cache = dir + "/tintaleaf/start-atlas";
    // From the second row on the folder is already there and this fails harmlessly.
    mkdir((dir + "/tintaleaf").c_str(), 0700);
    // symlink and mkfifo refuse a name that exists, so the last row's cache has to go first.
    unlink(cache.c_str());
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // anything is planted.
    std::ofstream(victim) << "the user's own file";
    c.plant(cache, victim);
    {
      // The block ends the file object's life before the checks, because its destructor waits for
      // the write.
      StartAtlasFile file;
      EXPECT_FALSE(file.cache().bytes.has_value());
      ASSERT_TRUE(file.cache().store);
      file.cache().store("new atlas");
    }  // the write has finished
    EXPECT_EQ(contents(victim), "the user's own file");
    struct stat st {};
    // lstat looks at the name itself; stat would follow a link left in place and report its target
    // as a regular file.
    ASSERT_EQ(lstat(cache.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(contents(cache), "new atlas");
  }
  // The variable belongs to the whole test process, so it is put back, or removed if it was not
  // set before.
  if (old_cache) setenv("XDG_CACHE_HOME", saved.c_str(), 1);
  else unsetenv("XDG_CACHE_HOME");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tl
