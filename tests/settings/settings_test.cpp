/*
 * Pins down the behaviour of Settings and its helper functions without reading or writing any
 * text: the defaults, equality, the theme that results from the two theme fields, the cycling of
 * choices and the labels. The tests share no state.
 */
#include "settings/settings.h"
#include "settings/settings_printer.h"

#include <gtest/gtest.h>

#include <string>

namespace tl::test {
namespace {

TEST(SettingsDefaults, AreSplitViewWithNothingRemembered) {
  Settings s;
  EXPECT_EQ(s.theme_choice, std::nullopt);
  EXPECT_EQ(s.theme, LegacyTheme::NotSet);
  EXPECT_EQ(s.view, ViewMode::Split);
  EXPECT_TRUE(s.recent.empty());
  EXPECT_EQ(s.last_dir, std::nullopt);
}

TEST(SettingsEquality, ComparesEveryField) {
  Settings base;
  // A list with one entry lets the copy below differ by length while its first entry still
  // matches.
  base.recent = {"/a.md"};
  // One copy for each field, each changed in a single place, so an equality that skips a field
  // fails. A new field needs a sixth copy.
  std::vector<Settings> changed(5, base);
  changed[0].theme_choice = ThemeChoice::System;
  changed[1].theme = LegacyTheme::Light;
  changed[2].view = ViewMode::Editor;
  changed[3].recent.push_back("/b.md");
  // An empty path is not the same as no path.
  changed[4].last_dir = "";
  EXPECT_EQ(base, Settings(base));
  for (const Settings& other : changed) EXPECT_NE(base, other);
}

struct EffectiveThemeCase {
  std::optional<ThemeChoice> choice;
  LegacyTheme legacy;
  ThemeChoice expected;
};

// An explicit System beats an older Dark, so System does not count as unset. Just an empty choice
// lets the older field decide, and with neither set the result is System.
TEST(EffectiveTheme, ChoiceWinsOverTheOlderField) {
  const EffectiveThemeCase cases[] = {
      {std::nullopt, LegacyTheme::NotSet, ThemeChoice::System},
      {std::nullopt, LegacyTheme::Dark, ThemeChoice::Dark},
      {std::nullopt, LegacyTheme::Light, ThemeChoice::Light},
      {ThemeChoice::System, LegacyTheme::Dark, ThemeChoice::System},
      {ThemeChoice::Light, LegacyTheme::Dark, ThemeChoice::Light},
      {ThemeChoice::Dark, LegacyTheme::Light, ThemeChoice::Dark},
  };
  for (const auto& c : cases) {
    Settings s;
    s.theme_choice = c.choice;
    s.theme = c.legacy;
    EXPECT_EQ(effective_theme(s), c.expected)
        << "choice " << (c.choice ? static_cast<int>(*c.choice) : -1) << ", legacy "
        << static_cast<int>(c.legacy);
  }
}

TEST(Cycling, ThemeChoiceStepsSystemLightDark) {
  EXPECT_EQ(next_theme_choice(ThemeChoice::System), ThemeChoice::Light);
  EXPECT_EQ(next_theme_choice(ThemeChoice::Light), ThemeChoice::Dark);
  // The last choice wraps round to the first, so three steps lead back to the start.
  EXPECT_EQ(next_theme_choice(ThemeChoice::Dark), ThemeChoice::System);
}

TEST(Cycling, ViewModeStepsEditorSplitPreview) {
  EXPECT_EQ(next_view_mode(ViewMode::Editor), ViewMode::Split);
  EXPECT_EQ(next_view_mode(ViewMode::Split), ViewMode::Preview);
  EXPECT_EQ(next_view_mode(ViewMode::Preview), ViewMode::Editor);
}

// STREQ compares the characters; EQ on C strings would compare their addresses.
TEST(Labels, ArePortuguese) {
  EXPECT_STREQ(theme_choice_label(ThemeChoice::System), "Sistema");
  EXPECT_STREQ(theme_choice_label(ThemeChoice::Light), "Claro");
  EXPECT_STREQ(theme_choice_label(ThemeChoice::Dark), "Escuro");
  EXPECT_STREQ(view_mode_label(ViewMode::Editor), "Editor");
  EXPECT_STREQ(view_mode_label(ViewMode::Split), "Dividido");
  EXPECT_STREQ(view_mode_label(ViewMode::Preview), "Pr\u00e9via");
}

}  // namespace
}  // namespace tl::test
