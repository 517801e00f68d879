// The window's scale from what the desktop says: each row is one desktop.
#include "shell/display_scale.h"

#include <gtest/gtest.h>

namespace tl::test {
namespace {

// On X11 both factors are equal. On Wayland the second is also multiplied by drawable / window:
// with 2360 / 1180 = 2 and a text scaling of 1.25 they are 1.25 and 2.5.
struct ScaleRow {
  const char* name;
  ScaleSources sources;
  float window_units_per_point;
  float pixels_per_point;
};

// Window and drawable have the same size, so only the settings passed in can change the scale;
// nullopt means the desktop did not say.
ScaleSources x11(std::optional<std::string> resources, std::optional<std::string> gdk = std::nullopt,
                 std::optional<std::string> gdk_dpi = std::nullopt, std::optional<double> text = std::nullopt) {
  return ScaleSources{.x11 = true, .x_resources = std::move(resources), .gdk_scale = std::move(gdk),
                      .gdk_dpi_scale = std::move(gdk_dpi), .text_scaling_factor = text,
                      .window = {1180, 760}, .drawable = {1180, 760}};
}

// The X resources here claim 192 dpi, which would double the scale if they were read, so each
// Wayland row also checks that they are ignored.
ScaleSources wayland(WindowUnits window, PixelSize drawable, std::optional<double> text = std::nullopt,
                     std::optional<std::string> gdk = std::nullopt) {
  return ScaleSources{.x11 = false, .x_resources = "Xft.dpi:\t192\n", .gdk_scale = std::move(gdk),
                      .text_scaling_factor = text, .window = window, .drawable = drawable};
}

TEST(DisplayScale, EachDesktopGivesItsScale) {
  // Xft.dpi counts against 96, so 144 gives 1.5, while 97 is rounded to exactly 1. It is taken
  // alone when present: 192 with a text scaling of 1.5 gives 2, not 3. A window of size 0 has no
  // ratio to compute and counts as 1.
  const ScaleRow rows[] = {
      {"nothing said", x11(std::nullopt), 1, 1},
      {"Xft.dpi 96", x11("Xft.dpi:\t96\n"), 1, 1},
      {"Xft.dpi 192 (200 %)", x11("Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n"), 2, 2},
      {"Xft.dpi 144 (150 %)", x11("Xft.dpi: 144"), 1.5f, 1.5f},
      {"Xft.dpi 120 (125 %)", x11("Xft.dpi:120\r\n"), 1.25f, 1.25f},
      {"Xft.dpi 97 is 100 %", x11("Xft.dpi:\t97\n"), 1, 1},
      {"Xft.dpi wins over GDK_SCALE", x11("Xft.dpi:\t144\n", "2"), 1.5f, 1.5f},
      {"GDK_SCALE", x11(std::nullopt, "2"), 2, 2},
      {"GDK_SCALE × GDK_DPI_SCALE", x11(std::nullopt, "2", "0.75"), 1.5f, 1.5f},
      {"GDK_DPI_SCALE alone", x11("", std::nullopt, "1.25"), 1.25f, 1.25f},
      {"portal text scaling when X says nothing", x11("Xcursor.size: 24\n", std::nullopt, std::nullopt, 1.5), 1.5f,
       1.5f},
      {"Xft.dpi already holds the text scaling", x11("Xft.dpi:\t192\n", std::nullopt, std::nullopt, 1.5), 2, 2},
      {"Wayland at 200 %", wayland({1180, 760}, {2360, 1520}), 1, 2},
      {"Wayland at 100 %", wayland({1180, 760}, {1180, 760}), 1, 1},
      {"Wayland ignores X resources and GDK_SCALE", wayland({1180, 760}, {1180, 760}, std::nullopt, "3"), 1, 1},
      {"Wayland with text scaling", wayland({1180, 760}, {2360, 1520}, 1.25), 1.25f, 2.5f},
      {"a window not mapped yet", wayland({0, 0}, {0, 0}), 1, 1},
  };
  for (const ScaleRow& row : rows) {
    SCOPED_TRACE(row.name);
    const DisplayScale s = display_scale(row.sources);
    EXPECT_FLOAT_EQ(s.window_units_per_point, row.window_units_per_point);
    EXPECT_FLOAT_EQ(s.pixels_per_point.value, row.pixels_per_point);
  }
}

TEST(DisplayScale, WhatCannotBeReadCountsAsNothingSaid) {
  // Besides text that is not a number, this covers a key without its colon, keys that only
  // resemble Xft.dpi, 1e309, which overflows a double, and values too far out to be believed.
  const char* resources[] = {"Xft.dpi:\tabc\n", "Xft.dpi:\t-192\n", "Xft.dpi:\t0\n", "Xft.dpi:\tnan\n",
                             "Xft.dpi:\t192 dpi\n", "Xft.dpi\t192\n", "*dpi:\t192\n", "Xft.dpix:\t192\n",
                             "Xft.dpi:\t1e309\n", "Xft.dpi:\t5\n", "Xft.dpi:\t100000\n", ""};
  for (const char* r : resources) {
    SCOPED_TRACE(r);
    EXPECT_FLOAT_EQ(display_scale(x11(r)).pixels_per_point.value, 1);
  }
  // GDK_SCALE must be a whole number, so "1.5" is refused, not rounded.
  const char* gdk[] = {"", "two", "1.5", "0", "-2", "99", "2x"};
  for (const char* g : gdk) {
    SCOPED_TRACE(g);
    EXPECT_FLOAT_EQ(display_scale(x11(std::nullopt, g)).pixels_per_point.value, 1);
  }
  // A factor of 40 is dropped, giving 1, not held at the maximum.
  EXPECT_FLOAT_EQ(display_scale(x11(std::nullopt, std::nullopt, std::nullopt, 40.0)).pixels_per_point.value, 1);
}

// Believable values outside the range are moved to its edge: 960 / 96 = 10 becomes kMaxScale and
// 24 / 96 = 0.25 becomes kMinScale. The 5 and 100000 dpi of the test above are ignored instead.
TEST(DisplayScale, StaysWithinHalfAndFourTimes) {
  EXPECT_FLOAT_EQ(display_scale(x11("Xft.dpi:\t960\n")).pixels_per_point.value, kMaxScale);
  EXPECT_FLOAT_EQ(display_scale(x11("Xft.dpi:\t24\n")).pixels_per_point.value, kMinScale);
  // Wayland at 300 % with text scaling 2: the product is held at 4.
  const DisplayScale s = display_scale(wayland({1000, 500}, {3000, 1500}, 2.0));
  EXPECT_FLOAT_EQ(s.pixels_per_point.value, kMaxScale);
}

// Sizes are converted with window_units_per_point: at 1.5, 1180 by 760 points become 1770 by 1140
// units.
TEST(DisplayScale, TheWindowsSizesArePoints) {
  const DisplayScale two = display_scale(x11("Xft.dpi:\t192\n"));
  EXPECT_EQ(to_window_units({1180, 760}, two), (WindowUnits{2360, 1520}));
  EXPECT_EQ(to_window_units({760, 480}, two), (WindowUnits{1520, 960}));
  EXPECT_EQ(to_points({2360, 1520}, two), (PointSize{1180, 760}));
  const DisplayScale one_and_half = display_scale(x11("Xft.dpi:\t144\n"));
  EXPECT_EQ(to_window_units({1180, 760}, one_and_half), (WindowUnits{1770, 1140}));
  // On Wayland the window's units are points already.
  const DisplayScale wl = display_scale(wayland({1180, 760}, {2360, 1520}));
  // Here pixels_per_point is 2, and using it by mistake would make the window twice as large.
  EXPECT_EQ(to_window_units({1180, 760}, wl), (WindowUnits{1180, 760}));
}

}  // namespace
}  // namespace tl::test
