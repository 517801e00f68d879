/*
 * Checks which folders journals go to and how the time of writing is shown. The folder rules take
 * the variables' values as arguments and can be run as tables; the combined list and the time
 * format read the environment, so those tests set it through ScopedEnv.
 */
#include "recovery/journal_location.h"

#include <gtest/gtest.h>

#include "support/scoped_env.h"
#include "recovery/written_time.h"

namespace tl::test {
namespace {

TEST(JournalDirectory, FollowsTheStateDirectoryRules) {
  struct Case {
    const char* xdg_state_home;
    const char* home;
    std::optional<std::string> expected;
  };
  // Null stands for an unset variable, and an empty one counts the same. HOME must be absolute
  // too, otherwise there is no folder at all.
  const Case cases[] = {
      {"/srv/state", "/home/ana", "/srv/state/tintaleaf"},
      {nullptr, "/home/ana", "/home/ana/.local/state/tintaleaf"},
      {"", "/home/ana", "/home/ana/.local/state/tintaleaf"},
      {"relativo/state", "/home/ana", "/home/ana/.local/state/tintaleaf"},  // relative: ignored
      {nullptr, nullptr, std::nullopt},
      {nullptr, "", std::nullopt},
      {nullptr, "home", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(journal_directory(c.xdg_state_home, c.home), c.expected)
        << (c.xdg_state_home ? c.xdg_state_home : "(unset)") << " / " << (c.home ? c.home : "(unset)");
}

TEST(JournalDirectory, TheRuntimeFolderComesSecond) {
  EXPECT_EQ(runtime_journal_directory("/run/user/1000"), "/run/user/1000/tintaleaf");
  EXPECT_EQ(runtime_journal_directory("run/user"), std::nullopt);
  EXPECT_EQ(runtime_journal_directory(nullptr), std::nullopt);
  ScopedEnv state("XDG_STATE_HOME", "/srv/state");
  ScopedEnv runtime("XDG_RUNTIME_DIR", "/run/user/1000");
  // The order matters: the state folder is listed before the runtime one.
  EXPECT_EQ(journal_directories_from_environment(),
            (std::vector<std::string>{"/srv/state/tintaleaf", "/run/user/1000/tintaleaf"}));
}

// TZ given in its POSIX form, so that no time zone database is needed.
TEST(WrittenTime, IsLocalTimeInBrazilianForm) {
  struct Case {
    const char* tz;
    std::int64_t seconds;
    const char* expected;
  };
  // POSIX counts hours west of UTC, so "<-03>3" is three hours behind: 14:32 becomes 11:32, and
  // 02:00 on the 16th becomes 23:00 on the 15th.
  const Case cases[] = {
      {"UTC0", 1797431520, "16/12/2026 às 14:32"},
      {"UTC0", 0, "01/01/1970 às 00:00"},
      {"<-03>3", 1797431520, "16/12/2026 às 11:32"},
      {"<-03>3", 1797386400, "15/12/2026 às 23:00"},  // the day before, there
  };
  for (const Case& c : cases) {
    // tzset() makes the C library read TZ again; the call after the loop does so once the last
    // row's value is gone.
    ScopedEnv tz("TZ", c.tz);
    ::tzset();
    EXPECT_EQ(format_written_time(c.seconds), c.expected) << c.tz << " " << c.seconds;
  }
  ::tzset();
}

}  // namespace
}  // namespace tl::test
