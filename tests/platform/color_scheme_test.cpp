/*
 * Checks how the portal's colour-scheme number, bare or inside a GVariant, becomes a SystemTheme.
 * Of the inputs tried, a uint32 of 1 gives Dark and 2 gives Light, however often it is wrapped,
 * while the rest, null included, give None.
 */
#include "platform/color_scheme.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

TEST(ColorScheme, MapsThePortalValues) {
  EXPECT_EQ(theme_from_color_scheme(0), SystemTheme::None);
  EXPECT_EQ(theme_from_color_scheme(1), SystemTheme::Dark);
  EXPECT_EQ(theme_from_color_scheme(2), SystemTheme::Light);
  EXPECT_EQ(theme_from_color_scheme(3), SystemTheme::None);
}

TEST(ColorScheme, UnwrapsVariantsAndRefusesOtherTypes) {
  struct Case {
    const char* text;  // GVariant text form
    SystemTheme expected;
  };
  // The type decides as well as the number: "int32 1" holds the value for Dark but is not a
  // uint32, so None is expected.
  const Case cases[] = {
      {"uint32 1", SystemTheme::Dark},
      {"<uint32 2>", SystemTheme::Light},  // as the older Read method sends it
      {"<<uint32 1>>", SystemTheme::Dark},
      {"int32 1", SystemTheme::None},
      {"'dark'", SystemTheme::None},
      {"<'prefer-dark'>", SystemTheme::None},
  };
  for (const Case& c : cases) {
    GVariant* value =
        g_variant_ref_sink(g_variant_parse(nullptr, c.text, nullptr, nullptr, nullptr));
    ASSERT_NE(value, nullptr) << c.text;
    EXPECT_EQ(theme_from_setting_value(value), c.expected) << c.text;
    g_variant_unref(value);
  }
  EXPECT_EQ(theme_from_setting_value(nullptr), SystemTheme::None);
}

}  // namespace
}  // namespace tl::test
