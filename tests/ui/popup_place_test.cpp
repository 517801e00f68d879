// Where a popup of a known size goes inside the window, by rows: after its
// anchor when there is room, flipped before it when only that side has room,
// shifted inside otherwise, its start shown when it is larger than the window.
#include "look/popup_place.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// The two axes are placed separately: the popup lines up with the anchor's left edge but starts
// under its bottom edge, so the control row gives x 300 and y 40. At the right edge 850 + 200
// passes 1000, so the popup ends at the anchor's right side instead: 990 - 200 = 790.
TEST(PlacePopup, OpensBesideItsAnchorInsideTheArea) {
  const PopupArea area{{0, 0}, {1000, 600}};
  struct Row {
    const char* name;
    PopupAnchor anchor;
    ImVec2 size;
    ImVec2 expected;
  } rows[] = {
      {"room below and to the right: at the point", {{100, 100}, {100, 100}}, {200, 150}, {100, 100}},
      {"near the bottom: flipped up, ending at the point", {{100, 550}, {100, 550}}, {200, 150}, {100, 400}},
      {"near the right edge: flipped left, ending at the point", {{900, 100}, {900, 100}}, {200, 150}, {700, 100}},
      {"bottom right corner: flipped both ways", {{900, 550}, {900, 550}}, {200, 150}, {700, 400}},
      {"exactly fits below", {{100, 450}, {100, 450}}, {200, 150}, {100, 450}},
      {"caret box: below its bottom", {{100, 200}, {100, 220}}, {200, 150}, {100, 220}},
      {"caret box on the last line: above its top", {{100, 560}, {100, 580}}, {200, 150}, {100, 410}},
      {"control: starts at its left edge", {{300, 10}, {450, 40}}, {200, 150}, {300, 40}},
      {"control at the right edge: ends at its right edge", {{850, 10}, {990, 40}}, {200, 150}, {790, 40}},
      {"no room above or below: shifted up from the bottom", {{100, 300}, {100, 300}}, {200, 400}, {100, 200}},
      {"no room left or right: shifted in from the right", {{500, 100}, {500, 100}}, {600, 150}, {400, 100}},
      {"taller than the area: its top at the area's top", {{100, 300}, {100, 300}}, {200, 900}, {100, 0}},
      {"wider than the area: its left at the area's left", {{500, 100}, {500, 100}}, {1200, 150}, {0, 100}},
      {"anchor left of the area: moved in", {{-50, 100}, {-50, 100}}, {200, 150}, {0, 100}},
      {"anchor below the area: above its bottom", {{100, 700}, {100, 700}}, {200, 150}, {100, 450}},
      {"empty popup (not measured yet): at the point", {{900, 550}, {900, 550}}, {0, 0}, {900, 550}},
  };
  // When flipping has no room either, the popup is shifted: 400 high at y 300 would reach 700
  // downwards or -100 upwards, so it becomes 600 - 400 = 200. Ending exactly on the edge, 450 +
  // 150 = 600, still counts as fitting.
  for (const Row& row : rows) {
    const ImVec2 at = place_popup(row.anchor, row.size, area);
    EXPECT_EQ(at.x, row.expected.x) << row.name;
    EXPECT_EQ(at.y, row.expected.y) << row.name;
  }
}

TEST(PlacePopup, AnAreaAwayFromTheOriginIsHonoured) {
  const PopupArea area{{4, 4}, {756, 476}};
  // 740 + 200 and 470 + 100 both pass the far edges, so both axes flip: 740 - 200 = 540 and 470 -
  // 100 = 370.
  const ImVec2 at = place_popup({{740, 470}, {740, 470}}, {200, 100}, area);
  EXPECT_EQ(at.x, 540);
  EXPECT_EQ(at.y, 370);
  // Larger than the area both ways, so it is pinned to the area's own corner at 4, not to 0.
  const ImVec2 big = place_popup({{10, 10}, {10, 10}}, {900, 600}, area);
  EXPECT_EQ(big.x, 4);
  EXPECT_EQ(big.y, 4);
}

}  // namespace
}  // namespace tl::test
