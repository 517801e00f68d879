/*
 * Checks that ViewCache gives back a kept flow or grid only for the same block address, width and
 * scope, and that it evicts by last use once past its byte budget. Each frame starts with
 * begin_frame and its scope, followed by lookups and keeps. A lookup counts as a use, so in the
 * eviction test the order of calls decides which entries survive.
 */
#include "preview/layout/view_cache.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

using preview::ViewCache;
using preview::ViewCacheScope;

// Stand-ins for blocks and block lists: only their addresses matter.
const char kStandIns[6] = {};
// Elements of one array are sure to have different addresses, which is all the cache is given to
// tell blocks apart.
const char& kBlockA = kStandIns[0];
const char& kBlockB = kStandIns[1];
const char& kBlockC = kStandIns[2];
const char& kBlockD = kStandIns[3];
const char& kBlockList = kStandIns[4];
const char& kOtherBlockList = kStandIns[5];

// Makes a flow whose size grows with n, so budgets can be reckoned in fragments.
FlowLayout fragments(std::size_t n) { return FlowLayout{std::vector<FlowFragment>(n), n}; }

// The block list's address, its build number and the atlas number, as the cases below vary them
// one at a time.
const ViewCacheScope kScope{&kBlockList, 1, 7};

TEST(ViewCache, AKeptFlowIsFoundOnlyForItsBlockAndWidth) {
  ViewCache cache;
  cache.begin_frame(kScope);
  cache.keep(&kBlockA, 300, fragments(3));
  // Starting a frame with an equal scope keeps the entries.
  cache.begin_frame(kScope);
  const FlowLayout* kept = cache.flow(&kBlockA, 300);
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->fragments.size(), 3u);
  // The width must match exactly; half a point less is a miss.
  EXPECT_EQ(cache.flow(&kBlockA, 299.5f), nullptr);
  EXPECT_EQ(cache.flow(&kBlockB, 300), nullptr);
  EXPECT_EQ(cache.grid(&kBlockA, 300), nullptr) << "a flow is not a table's grid";
}

TEST(ViewCache, AnotherBlockListOrAtlasDropsEverything) {
  const struct {
    const char* name;
    ViewCacheScope next;
    bool kept;
  } cases[] = {
      {"same blocks and atlas", kScope, true},
      {"blocks rebuilt", {&kBlockList, 2, 7}, false},
      {"blocks moved to other storage", {&kOtherBlockList, 1, 7}, false},
      {"atlas rebaked", {&kBlockList, 1, 8}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ViewCache cache;
    cache.begin_frame(kScope);
    cache.keep(&kBlockA, 300, fragments(3));
    // A grid beside the flow shows that a changed scope drops both kinds.
    cache.keep(&kBlockB, 300, preview::TableGrid{{10}, {0}, 19, {0, 20}});
    cache.begin_frame(c.next);
    EXPECT_EQ(cache.flow(&kBlockA, 300) != nullptr, c.kept);
    EXPECT_EQ(cache.grid(&kBlockB, 300) != nullptr, c.kept);
  }
}

TEST(ViewCache, PastTheBudgetTheLeastRecentlyUsedGoButNeverOneOfThisFrame) {
  // Room for two flows of 4 fragments, 8 in all. The third makes 12 and forces one out.
  ViewCache cache(10 * sizeof(FlowFragment));
  cache.begin_frame(kScope);
  cache.keep(&kBlockA, 300, fragments(4));
  cache.begin_frame(kScope);
  cache.keep(&kBlockB, 300, fragments(4));
  cache.begin_frame(kScope);
  ASSERT_NE(cache.flow(&kBlockA, 300), nullptr);  // A is now used after B
  cache.keep(&kBlockC, 300, fragments(4));        // over the budget
  EXPECT_EQ(cache.flow(&kBlockB, 300), nullptr) << "used longest ago";
  EXPECT_NE(cache.flow(&kBlockA, 300), nullptr);
  EXPECT_NE(cache.flow(&kBlockC, 300), nullptr);
  EXPECT_LE(cache.bytes(), 10 * sizeof(FlowFragment));

  // A block larger than the whole budget is kept for the frame that drew it,
  // with the others of that frame.
  cache.begin_frame(kScope);
  ASSERT_NE(cache.flow(&kBlockC, 300), nullptr);
  // The 40 fragments exceed the budget alone, but D and C were both used in this frame and stay.
  // Only A, last used in the frame before, can go.
  cache.keep(&kBlockD, 300, fragments(40));
  EXPECT_NE(cache.flow(&kBlockD, 300), nullptr);
  EXPECT_NE(cache.flow(&kBlockC, 300), nullptr);
  EXPECT_EQ(cache.flow(&kBlockA, 300), nullptr);
  EXPECT_EQ(cache.entries(), 2u);
}

}  // namespace
}  // namespace tl::test
