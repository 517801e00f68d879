/*
 * Runs fit_columns on natural widths with a minimum of 48 and compares the results exactly.
 */
#include "preview/layout/column_widths.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

using namespace tl::preview;

struct Case {
  const char* name;
  std::vector<float> natural;
  float available;
  std::vector<float> expected;
};

// Of 450, the 50 column keeps its width and the other two split the remaining 400 evenly; of 400,
// columns of 100 and 120 leave 180 for the widest.
TEST(FitColumns, Cases) {
  const Case cases[] = {
      {"natural widths when they fit", {100, 60}, 300, {100, 60}},
      {"narrow columns get the minimum", {10, 0, 60}, 300, {48, 48, 60}},
      {"the widest columns share what is left", {50, 400, 300}, 450, {50, 200, 200}},
      {"a column narrower than the cap keeps its width", {100, 120, 1000}, 400, {100, 120, 180}},
      {"never below the minimum, even past the width", {100, 100, 100}, 90, {48, 48, 48}},
      {"no columns", {}, 100, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(fit_columns(c.natural, c.available, 48), c.expected) << c.name;
}

}  // namespace
}  // namespace tl::test
