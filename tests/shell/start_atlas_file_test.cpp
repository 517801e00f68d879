// The start atlas's cache folder follows the XDG rules: $XDG_CACHE_HOME when
// it is an absolute path, else ~/.cache; a relative value is ignored.
#include <gtest/gtest.h>

#include "shell/start_atlas_file.h"

namespace tl {
namespace {

struct FolderCase {
  const char* xdg_cache_home;
  const char* home;
  std::optional<std::string> folder;
};

TEST(CacheDirectory, FollowsTheXdgRules) {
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

}  // namespace
}  // namespace tl
