/*
 * Checks how plan_present chooses between swapping the whole buffer and copying the changed parts,
 * and which rectangles it then copies. The rows start from steady(), a state in which copying is
 * allowed, and with() changes a copy of it, so that each row shows what one condition does to the
 * choice. The other two tests stay in the steady state and look at the rectangles alone: how they
 * are cut to the buffer, and what is copied when none remain.
 */
#include "shell/present_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace tl::test {
namespace {

constexpr PixelSize kSize{1180, 760};
// One pixel taller than kSize: the smallest mismatch must already rule out copying.
constexpr PixelSize kTaller{1180, 761};
constexpr DamageRect kCaret{100, 100, 164, 116};
constexpr DamageRect kWhole{0, 0, 1180, 760};

// A window at rest on a driver that copies parts: everything agrees.
PresentState steady() {
  // Fields not named here keep their defaults; the first row, which expects a copy, holds only
  // while those defaults raise no objection.
  return PresentState{.can_copy_parts = true,
                      .frame = kSize,
                      .window = kSize,
                      .back_buffer = kSize,
                      .back_buffer_holds_screen = true};
}

struct Row {
  std::string name;
  PresentState state;
  PresentKind kind;
  std::vector<DamageRect> rects;  // for CopyParts
};

// The state is taken by value, so a row's change reaches no other row.
PresentState with(PresentState s, auto change) {
  change(s);
  return s;
}

TEST(PresentPlan, PartsAreCopiedOnlyWhileTheBackBufferHasTheWindowsSize) {
  const std::vector<Row> rows = {
      {"at rest: the changed part", steady(), PresentKind::CopyParts, {kCaret}},
      {"first frame", with(steady(), [](auto& s) { s.first_frame = true; }), PresentKind::Swap, {}},
      {"driver without partial presentation", with(steady(), [](auto& s) { s.can_copy_parts = false; }),
       PresentKind::Swap, {}},
      // The fault: one pixel taller, the buffer still the old size.
      {"window grew, buffer not yet", with(steady(), [](auto& s) { s.frame = kTaller;
         s.window = kTaller; }),
       PresentKind::Swap, {}},
      {"window shrank, buffer not yet",
       with(steady(), [](auto& s) { s.frame = PixelSize{760, 480};
         s.window = s.frame; }), PresentKind::Swap, {}},
      // The window changed on the server before the event reached us.
      {"server has a size the frame does not know", with(steady(), [](auto& s) { s.window = kTaller; }),
       PresentKind::Swap, {}},
      {"window size unknown", with(steady(), [](auto& s) { s.window.reset(); }), PresentKind::Swap, {}},
      {"buffer size unknown", with(steady(), [](auto& s) { s.back_buffer.reset(); }), PresentKind::Swap, {}},
      {"a request of ours failed", with(steady(), [](auto& s) { s.request_failed = true; }), PresentKind::Swap,
       {}},
      {"empty window", with(steady(), [](auto& s) { s.frame = PixelSize{0, 0};
         // All three sizes agree here, so it is the emptiness itself and not a mismatch that leads
         // to the swap.
         s.window = s.back_buffer = s.frame; }),
       PresentKind::Swap, {}},
      // Right after a swap at the new size the buffer's contents are undefined.
      {"buffer sized anew after a swap", with(steady(), [](auto& s) { s.back_buffer_holds_screen = false; }),
       PresentKind::CopyParts, {kWhole}},
      {"pixels lost", with(steady(), [](auto& s) { s.must_show_whole = true; }), PresentKind::CopyParts,
       {kWhole}},
  };
  for (const Row& row : rows) {
    const PresentPlan plan = plan_present(row.state, {kCaret});
    EXPECT_EQ(plan.kind, row.kind) << row.name;
    // A swap shows the whole buffer, so its rectangles mean nothing and are not compared.
    if (row.kind == PresentKind::CopyParts) {
      EXPECT_EQ(plan.rects, row.rects) << row.name;
    }
  }
}

TEST(PresentPlan, NoCopiedRectangleLeavesTheBuffer) {
  // The first is cut at the top left to {0, 0, 20, 20}, the second at the bottom right to {1100,
  // 700, 1180, 760}, and the third lies wholly outside and disappears rather than becoming an
  // empty rectangle.
  const std::vector<DamageRect> changed = {{-10, -5, 20, 20}, {1100, 700, 1300, 900}, {2000, 2000, 2100, 2100}};
  const PresentPlan plan = plan_present(steady(), changed);
  ASSERT_EQ(plan.kind, PresentKind::CopyParts);
  EXPECT_EQ(plan.rects, (std::vector<DamageRect>{{0, 0, 20, 20}, {1100, 700, 1180, 760}}));
}

TEST(PresentPlan, NothingChangedOrEverythingOutsideCopiesTheWhole) {
  // No damage does not mean nothing to do: the plan still presents, with the whole buffer as its
  // one rectangle.
  EXPECT_EQ(plan_present(steady(), {}).rects, std::vector<DamageRect>{kWhole});
  // The only rectangle is lost in the cutting, which leaves the same empty list and so the same
  // answer.
  EXPECT_EQ(plan_present(steady(), {{5000, 5000, 5010, 5010}}).rects, std::vector<DamageRect>{kWhole});
}

}  // namespace
}  // namespace tl::test
