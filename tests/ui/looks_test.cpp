/*
 * Checks how the theme choice and the desktop's report are resolved to a dark or light look, and
 * how that look reaches ImGui. The first tests call the plain functions that resolve a choice and
 * build a style from a palette. The fixture tests then follow the stateful path: a choice is
 * stored, and the next update with the desktop's theme installs the style in the current ImGui
 * context, which is where the tests read it.
 */
#include "ui/looks.h"

#include <gtest/gtest.h>

#include "support/imgui_context.h"

namespace tl::test {
namespace {

struct InUseCase {
  ThemeChoice choice;
  SystemTheme reported;
  bool dark;
  const char* label;
};

// A fixed choice is paired with an absent or opposite report to show that the report is ignored.
// System is paired with all three reports, and None gives dark.
constexpr InUseCase kInUse[] = {
    {ThemeChoice::Light, SystemTheme::None, false, "Claro"},
    {ThemeChoice::Light, SystemTheme::Dark, false, "Claro"},
    {ThemeChoice::Dark, SystemTheme::Light, true, "Escuro"},
    {ThemeChoice::System, SystemTheme::Light, false, "Claro"},
    {ThemeChoice::System, SystemTheme::Dark, true, "Escuro"},
    {ThemeChoice::System, SystemTheme::None, true, "Escuro"},
};

TEST(InUseLook, FollowsTheChoiceOrTheDesktopDarkWhenItReportsNone) {
  for (const InUseCase& c : kInUse) {
    EXPECT_EQ(in_use_is_dark(c.choice, c.reported), c.dark) << theme_choice_label(c.choice);
    EXPECT_STREQ(in_use_label(c.choice, c.reported), c.label) << theme_choice_label(c.choice);
  }
}

// Style colours are stored as floats and palette colours as packed integers, so they are compared
// in packed form.
ImU32 color(const ImGuiStyle& style, ImGuiCol which) { return ImGui::ColorConvertFloat4ToU32(style.Colors[which]); }

TEST(Style, CarriesThePaletteAndTheSpacing) {
  for (const Palette* palette : {&dark_palette(), &light_palette()}) {
    const ImGuiStyle style = make_style(*palette);
    EXPECT_EQ(color(style, ImGuiCol_Text), palette->text);
    EXPECT_EQ(color(style, ImGuiCol_WindowBg), palette->panel_background);
    EXPECT_EQ(color(style, ImGuiCol_FrameBg), palette->editor_background);
    EXPECT_EQ(color(style, ImGuiCol_FrameBgHovered), palette->hovered_fill);
    EXPECT_EQ(color(style, ImGuiCol_FrameBgActive), palette->pressed_fill);
    EXPECT_EQ(color(style, ImGuiCol_ButtonHovered), palette->button_hovered_fill);
    EXPECT_EQ(color(style, ImGuiCol_ButtonActive), palette->button_pressed_fill);
    EXPECT_EQ(color(style, ImGuiCol_TextSelectedBg), palette->selection_fill);
    EXPECT_EQ(color(style, ImGuiCol_Border), palette->pane_border);
    EXPECT_EQ(style.ItemSpacing.x, 8.0f);
    EXPECT_EQ(style.ItemSpacing.y, 6.0f);
    EXPECT_EQ(style.FramePadding.x, 10.0f);
    // The height is the text size plus the padding above and below: 14 + 2 * 6 = 26, so this holds
    // the vertical padding at 6.
    EXPECT_EQ(14.0f + 2 * style.FramePadding.y, 26.0f);  // a button in the button text style
  }
  // The hovered button: the program's own grey-blue when dark, the usual grey when light.
  EXPECT_EQ(color(make_style(dark_palette()), ImGuiCol_ButtonHovered), IM_COL32(46, 53, 64, 255));
  EXPECT_EQ(color(make_style(light_palette()), ImGuiCol_ButtonHovered), IM_COL32(220, 220, 220, 255));
  // Anything the palette leaves alone is ImGui's standard look.
  ImGuiStyle standard;
  // A new style starts with ImGui's dark colours, so the light set has to be loaded for the
  // comparison. It goes into the local style and leaves the installed one alone.
  ImGui::StyleColorsLight(&standard);
  EXPECT_EQ(color(make_style(light_palette()), ImGuiCol_Button), color(standard, ImGuiCol_Button));
}

class LooksTest : public ::testing::Test {
 protected:
  // Reads the style installed in the context, not what `looks_` reports. The background can tell
  // the looks apart because the two palettes differ in it.
  bool installed_dark() const {
    return color(ImGui::GetStyle(), ImGuiCol_WindowBg) == dark_palette().panel_background;
  }
  ImGuiTestContext context_;
  Looks looks_;
};

TEST_F(LooksTest, SystemChoiceFollowsTheDesktopFromFrameToFrame) {
  looks_.apply_theme(ThemeChoice::System);
  looks_.update(SystemTheme::Light);
  EXPECT_FALSE(installed_dark());
  EXPECT_FALSE(looks_.in_use_is_dark());
  // Compares addresses: the palette handed out is the shared object itself, not a copy.
  EXPECT_EQ(&looks_.palette(), &light_palette());

  looks_.update(SystemTheme::Dark);
  EXPECT_TRUE(installed_dark());
  EXPECT_EQ(&looks_.palette(), &dark_palette());

  looks_.update(SystemTheme::None);
  EXPECT_TRUE(installed_dark());
}

TEST_F(LooksTest, AFixedChoiceIgnoresTheDesktopAndTakesEffectAtTheNextUpdate) {
  looks_.apply_theme(ThemeChoice::Dark);
  looks_.update(SystemTheme::Light);
  EXPECT_TRUE(installed_dark());

  looks_.apply_theme(ThemeChoice::Light);
  // The choice alone changes nothing on screen; the style stays dark until the update below.
  EXPECT_TRUE(installed_dark());
  looks_.update(SystemTheme::Dark);
  EXPECT_FALSE(installed_dark());
  EXPECT_EQ(looks_.preference(), ThemeChoice::Light);
}

TEST_F(LooksTest, StyleIsWrittenOnlyWhenTheLookChanges) {
  looks_.apply_theme(ThemeChoice::System);
  looks_.update(SystemTheme::Dark);
  ImGui::GetStyle().Alpha = 0.5f;  // a mark that a rewrite would wipe out
  // The report changes from Dark to None, but both resolve to dark, so the style is not written
  // and the mark survives.
  looks_.update(SystemTheme::None);  // still dark
  EXPECT_EQ(ImGui::GetStyle().Alpha, 0.5f);
  looks_.update(SystemTheme::Light);
  EXPECT_EQ(ImGui::GetStyle().Alpha, 1.0f);
}

}  // namespace
}  // namespace tl::test
