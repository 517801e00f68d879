#include "threads/malloc_arenas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tl::test {
namespace {

// A timeline of the event loop: at each moment either something happens
// (an event) or the loop only looks whether to trim; the moments the trim
// says yes are collected.
struct Moment {
  double time;
  bool activity;
};

struct TrimCase {
  const char* name;
  std::vector<Moment> timeline;
  std::vector<double> trims;
};

class QuietTrimTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(QuietTrimTest, TrimsOnceAfterEachQuietSecond) {
  const TrimCase& c = GetParam();
  QuietTrim trim;
  trim.note_activity(0.0);
  std::vector<double> trims;
  for (const Moment& m : c.timeline) {
    if (m.activity) trim.note_activity(m.time);
    if (trim.take(m.time)) trims.push_back(m.time);
  }
  EXPECT_EQ(trims, c.trims);
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, QuietTrimTest,
    ::testing::Values(
        // Looking early does not trim; the first look a second after start does, once.
        TrimCase{"quiet_start", {{0.5, false}, {1.0, false}, {1.5, false}, {30.0, false}}, {1.0}},
        // Keys every half second keep it from trimming until they stop.
        TrimCase{"typing", {{0.5, true}, {1.0, true}, {1.5, true}, {2.0, false}, {2.5, false}, {2.6, false}}, {2.5}},
        // After a trim, the next activity allows one more a second later.
        TrimCase{"again_after_activity", {{1.0, false}, {5.0, true}, {5.5, false}, {6.0, false}, {9.0, false}},
                 {1.0, 6.0}},
        // Blinks of the caret are no activity: a trim is not put off by them.
        TrimCase{"looks_only", {{0.9, false}, {1.4, false}, {1.9, false}}, {1.4}}),
    [](const ::testing::TestParamInfo<TrimCase>& info) { return std::string(info.param.name); });

TEST(QuietTrimTest, DueTimeIsASecondAfterTheLastActivityUntilTaken) {
  QuietTrim trim;
  trim.note_activity(10.0);
  EXPECT_DOUBLE_EQ(trim.due_time(), 10.0 + QuietTrim::kQuietSeconds);
  EXPECT_TRUE(trim.take(11.0));
  EXPECT_GT(trim.due_time(), 1e300);  // nothing due: the loop may sleep
  trim.note_activity(12.0);
  EXPECT_DOUBLE_EQ(trim.due_time(), 13.0);
}

}  // namespace
}  // namespace tl::test
