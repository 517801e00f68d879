/*
 * Checks two routes to the permissions of a new file: a parser that takes the octal mask out of
 * status text, or nothing when it is absent or malformed, and a function that yields 0666 less the
 * process umask.
 */
#include "files/new_file_mode.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tl::test {
namespace {

TEST(UmaskFromStatus, ReadsTheOctalUmaskLine) {
  const std::pair<std::string, std::optional<mode_t>> cases[] = {
      {"Name:\tx\nUmask:\t0022\nState:\tR\n", 022},
      {"Umask:\t0077\n", 077},
      {"Umask:\t0000", 0},
      {"Name:\tUmask: 0777\nUmask:  0027  \n", 027},
      {"Name:\tx\nState:\tR\n", std::nullopt},
      {"Umask:\t\n", std::nullopt},
      {"Umask:\t0x22\n", std::nullopt},
      {"Umask:\t0089\n", std::nullopt},
      {"Umask:\t000000022\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [status, expected] : cases) {
    EXPECT_EQ(umask_from_status(status), expected) << "for " << ::testing::PrintToString(status);
  }
}

TEST(NewFileMode, IsWhatTheUmaskLeavesOf0666AndLeavesTheUmaskAlone) {
  for (mode_t mask : {0, 022, 027, 077, 0777}) {
    // The umask belongs to the whole process and can only be read by setting it, so the second
    // call both puts the old one back and shows whether new_file_mode left this one in place.
    mode_t previous = ::umask(mask);
    mode_t mode = new_file_mode();
    mode_t after = ::umask(previous);
    EXPECT_EQ(mode, 0666 & ~mask) << "for umask " << std::oct << mask;
    EXPECT_EQ(after, mask);
  }
}

}  // namespace
}  // namespace tl::test
