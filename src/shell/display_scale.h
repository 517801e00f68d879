#pragma once
// How many pixels a point takes on this desktop, from what the desktop says
// (pure: the answers are read elsewhere and handed in, so every rule is tested
// by rows).
//
// Wayland scales each window itself: SDL reports the window in logical units
// and its drawable in pixels, so the ratio of the two is the scale. On X11 the
// window and its drawable are the same pixels, and the scale is what toolkits
// read: the `Xft.dpi` resource (GNOME and KDE write 192 at 200 %, and fold the
// text scaling into it), else GDK_SCALE × GDK_DPI_SCALE, else the desktop's
// text scaling factor (the settings portal's `text-scaling-factor`). On
// Wayland that factor is the only one besides the ratio.
#include <optional>
#include <string>
#include <string_view>

#include "contracts/screen_units.h"

namespace tl {

// The window's size in the window system's coordinates (SDL's window size).
struct WindowUnits {
  int width = 0, height = 0;
  bool operator==(const WindowUnits&) const = default;
};

struct ScaleSources {
  bool x11 = false;  // the window is on an X server (not Wayland)
  std::optional<std::string> x_resources;      // the RESOURCE_MANAGER text, as read
  std::optional<std::string> gdk_scale;        // the environment's GDK_SCALE
  std::optional<std::string> gdk_dpi_scale;    // and GDK_DPI_SCALE
  std::optional<double> text_scaling_factor;   // from the settings portal
  WindowUnits window;
  PixelSize drawable;
};

struct DisplayScale {
  // The desktop's factor: window-system units per point (1 on Wayland
  // without text scaling, where the window's units are logical already).
  float window_units_per_point = 1.0f;
  // Drawable pixels per point: the factor times the drawable/window ratio.
  PixelsPerPoint pixels_per_point;
  bool operator==(const DisplayScale&) const = default;
};

// The scales are kept between half and four times, in steps of 5 %, so that
// a stray value (a resource that says 10000 dpi) cannot make the window
// unusable, and 97 dpi does not count as a scale of its own.
inline constexpr float kMinScale = 0.5f;
inline constexpr float kMaxScale = 4.0f;

DisplayScale display_scale(const ScaleSources& sources);

// The `Xft.dpi` value of an X resource database text, when it holds one that
// is a plain positive number.
std::optional<double> xft_dpi(std::string_view resources);

// The window's size in points, and a size in points as window units (the
// window's default and minimum sizes are given in points).
PointSize to_points(WindowUnits window, const DisplayScale& scale);
WindowUnits to_window_units(PointSize size, const DisplayScale& scale);

}  // namespace tl
