#pragma once
// The units of sizes on the screen. Everything the window lays out is in
// points; the desktop decides how many pixels a point takes (2 on a screen at
// 200 %, 1.25 at 125 %). Fonts are baked in pixels, so that text stays sharp
// at any scale; nothing else needs to know the pixels.

namespace tl {

struct PixelsPerPoint {
  float value = 1.0f;
  bool operator==(const PixelsPerPoint&) const = default;
};

// A size in points (what layouts use) and one in pixels (what textures and
// the window system's drawable use).
struct PointSize {
  float width = 0, height = 0;
  bool operator==(const PointSize&) const = default;
};

struct PixelSize {
  int width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

}  // namespace tl
