/*
 * Holds the dark and light code palettes to the look they are drawn in: plain code shares the text
 * colour, and the other roles must be opaque, readable on the code background and unlike the text.
 * The second test pins contrast_ratio, on which the readability check rests.
 */
#include "look/code_palette.h"
#include "look/source_colours.h"

#include <gtest/gtest.h>

#include "look/palette.h"

namespace tl {
namespace {

TEST(CodePalette, EveryRoleReadsOnTheCodeBackgroundOfItsLook) {
  struct Look {
    const char* name;
    const Palette& palette;
    const CodePalette& code;
  };
  for (const Look& look : {Look{"dark", dark_palette(), dark_code_palette()},
                           Look{"light", light_palette(), light_code_palette()}}) {
    EXPECT_EQ(look.code.colour(CodeRole::Plain), look.palette.text) << look.name << ": plain code keeps the text colour";
    // Starts at 1 to pass over the plain role, which equals the text colour and would fail the
    // last check.
    for (std::size_t r = 1; r < kCodeRoleCount; ++r) {
      const ImU32 c = look.code.roles[r];
      EXPECT_EQ(c >> IM_COL32_A_SHIFT, 0xFFu) << look.name << " role " << r << " is opaque";
      EXPECT_GE(contrast_ratio(c, look.palette.code_background), 4.5) << look.name << " role " << r;
      EXPECT_NE(c, look.palette.text) << look.name << " role " << r << " stands out from plain code";
    }
  }
}

TEST(CodePalette, ContrastRatioMatchesWcagsFigures) {
  EXPECT_NEAR(contrast_ratio(IM_COL32(0, 0, 0, 255), IM_COL32(255, 255, 255, 255)), 21.0, 1e-9);
  // Grey 119 falls just short of the 4.5 asked for above, so a drift in the formula near that
  // threshold shows here.
  EXPECT_NEAR(contrast_ratio(IM_COL32(119, 119, 119, 255), IM_COL32(255, 255, 255, 255)), 4.48, 0.01);
  EXPECT_NEAR(contrast_ratio(IM_COL32(9, 9, 9, 255), IM_COL32(9, 9, 9, 255)), 1.0, 1e-9);
}

}  // namespace
}  // namespace tl
