// The editor pane's Markdown colours can be read in both looks: text roles at
// 4.5:1 and marks at 3:1 on the pane and on code.
#include <gtest/gtest.h>

#include "look/palette.h"
#include "look/source_colours.h"

namespace tl {
namespace {

TEST(SourceColours, EveryRoleReachesItsContrastOnThePaneAndOnCode) {
  for (const Palette* palette : {&dark_palette(), &light_palette()}) {
    SCOPED_TRACE(palette->dark ? "dark" : "light");
    const SourceColours c = source_colours(*palette);
    const struct {
      const char* role;
      ImU32 colour;
      double least;
    } rows[] = {
        {"text", c.text, kTextContrast},
        {"accent", c.accent, kTextContrast},
        {"link_color", c.link, kTextContrast},
        {"weak_text", c.weak, kMarkContrast},
    };
    for (const auto& row : rows) {
      SCOPED_TRACE(row.role);
      EXPECT_GE(contrast_ratio(row.colour, palette->editor_background), row.least);
      EXPECT_GE(contrast_ratio(row.colour, c.code_background), row.least);
    }
  }
}

TEST(SourceColours, RolesThatReachTheirContrastAreDrawnAsTheyAre) {
  const SourceColours dark = source_colours(dark_palette());
  EXPECT_EQ(dark.accent, dark_palette().accent);
  EXPECT_EQ(dark.link, dark_palette().link_color);
  const SourceColours light = source_colours(light_palette());
  EXPECT_EQ(light.link, light_palette().link_color);
  EXPECT_EQ(light.text, light_palette().text);
}

TEST(SourceColours, ContrastRatioFollowsWcag) {
  EXPECT_NEAR(contrast_ratio(IM_COL32(0, 0, 0, 255), IM_COL32(255, 255, 255, 255)), 21.0, 1e-9);
  EXPECT_NEAR(contrast_ratio(IM_COL32(255, 255, 255, 255), IM_COL32(255, 255, 255, 255)), 1.0, 1e-9);
  // Half-transparent black over white is a middle grey.
  EXPECT_NEAR(contrast_ratio(IM_COL32(0, 0, 0, 128), IM_COL32(255, 255, 255, 255)), 4.0, 0.05);
}

}  // namespace
}  // namespace tl
