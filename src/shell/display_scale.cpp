/*
 * Works out how many window units and how many drawable pixels make a point. The desktop's factor
 * comes from the first source that gives a usable number, is rounded, and is then limited so that
 * its product with the drawable's ratio stays in bounds. The two conversions at the end use the
 * window-unit factor alone, not the ratio. Nothing here keeps state between calls.
 */
#include "shell/display_scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tl {
namespace {

constexpr double kBaseDpi = 96.0;

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && (blank(s.back()) || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The whole of `text` as a finite number, nothing before or after it.
std::optional<double> number(std::string_view text) {
  text = trim(text);
  if (text.empty()) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars also reads "inf" and "nan" as numbers, hence the test for a finite value.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A value out of range counts as missing rather than as the nearest bound, so that the next source
// gets its turn.
std::optional<double> in_range(std::optional<double> v, double low, double high) {
  if (!v || *v < low || *v > high) return std::nullopt;
  return v;
}

// The desktop's factor, before the drawable's ratio.
std::optional<double> desktop_factor(const ScaleSources& s) {
  if (s.x11) {
    if (s.x_resources)
      if (auto dpi = in_range(xft_dpi(*s.x_resources), 24, 960)) return *dpi / kBaseDpi;
    // GTK reads GDK_SCALE as a whole number of device pixels per point.
    std::optional<double> gdk = s.gdk_scale ? in_range(number(*s.gdk_scale), 1, 8) : std::nullopt;
    // GDK_SCALE=1.5 is dropped, but GDK_DPI_SCALE can still count without it.
    if (gdk && *gdk != std::floor(*gdk)) gdk.reset();
    const std::optional<double> gdk_dpi = s.gdk_dpi_scale ? in_range(number(*s.gdk_dpi_scale), 0.25, 8) : std::nullopt;
    // One of the two is enough, the other then being 1; 2 and 0.75 together give 1.5.
    if (gdk || gdk_dpi) return gdk.value_or(1.0) * gdk_dpi.value_or(1.0);
  }
  return in_range(s.text_scaling_factor, 0.25, 8);
}

// 97 dpi is 1.0104, times 20 is 20.2, which rounds to 20 and gives 1.0.
float steps_of_5_percent(double v) { return static_cast<float>(std::round(v * 20.0) / 20.0); }

}  // namespace

std::optional<double> xft_dpi(std::string_view resources) {
  // One "name:\tvalue" a line; the name may not be abbreviated or wildcarded
  // for us to take it.
  constexpr std::string_view kName = "Xft.dpi";
  while (!resources.empty()) {
    const std::size_t eol = resources.find('\n');
    std::string_view line = trim(resources.substr(0, eol));
    resources = eol == std::string_view::npos ? std::string_view() : resources.substr(eol + 1);
    if (!line.starts_with(kName)) continue;
    line = trim(line.substr(kName.size()));
    // A longer name that merely begins with Xft.dpi has no colon here and is passed over.
    if (line.empty() || line.front() != ':') continue;
    // The first entry of that name decides: a bad value ends the search.
    if (auto v = number(line.substr(1)); v && *v > 0) return v;
    return std::nullopt;
  }
  return std::nullopt;
}

DisplayScale display_scale(const ScaleSources& s) {
  double ratio = 1.0;
  if (s.window.width > 0 && s.drawable.width > 0)
    ratio = static_cast<double>(s.drawable.width) / static_cast<double>(s.window.width);
  ratio = std::clamp(ratio, 1.0, static_cast<double>(kMaxScale));
  // With a ratio of 2 the factor may lie between 0.25 and 2, so a factor of 3 becomes 2 and a
  // point takes 4 pixels.
  float factor = steps_of_5_percent(desktop_factor(s).value_or(1.0));
  // The product stays within the bounds: the factor gives way.
  factor = std::clamp(factor, static_cast<float>(kMinScale / ratio), static_cast<float>(kMaxScale / ratio));
  DisplayScale out;
  out.window_units_per_point = factor;
  out.pixels_per_point = PixelsPerPoint{static_cast<float>(factor * ratio)};
  return out;
}

PointSize to_points(WindowUnits window, const DisplayScale& scale) {
  return {static_cast<float>(window.width) / scale.window_units_per_point,
          static_cast<float>(window.height) / scale.window_units_per_point};
}

WindowUnits to_window_units(PointSize size, const DisplayScale& scale) {
  return {static_cast<int>(std::lround(size.width * scale.window_units_per_point)),
          static_cast<int>(std::lround(size.height * scale.window_units_per_point))};
}

}  // namespace tl
