/*
 * Derives the source view's colours from a palette, moving each text colour towards white or black
 * until it contrasts enough with both the editor and code backgrounds. Translucent colours are
 * blended first, so contrast is measured on what is seen.
 */
#include "look/source_colours.h"

#include <algorithm>
#include <cmath>

namespace tl {
namespace {

struct Rgb {
  double r, g, b;
};

Rgb rgb_of(ImU32 c) {
  return {static_cast<double>((c >> IM_COL32_R_SHIFT) & 0xFF), static_cast<double>((c >> IM_COL32_G_SHIFT) & 0xFF),
          static_cast<double>((c >> IM_COL32_B_SHIFT) & 0xFF)};
}
double alpha_of(ImU32 c) { return static_cast<double>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0; }

// The background's own alpha is ignored: it counts as opaque.
Rgb over(ImU32 colour, ImU32 background) {
  const Rgb f = rgb_of(colour), b = rgb_of(background);
  const double a = alpha_of(colour);
  return {f.r * a + b.r * (1 - a), f.g * a + b.g * (1 - a), f.b * a + b.b * (1 - a)};
}

// Channels are made linear before weighting, giving 0 for black and 1 for white.
double luminance(Rgb c) {
  auto channel = [](double v) {
    v /= 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b);
}

double ratio_of(Rgb a, Rgb b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ImU32 packed(Rgb c) {
  auto byte = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0))); };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), 255);
}

}  // namespace

double contrast_ratio(ImU32 colour, ImU32 background) {
  return ratio_of(over(colour, background), rgb_of(background));
}

ImU32 with_contrast(ImU32 colour, ImU32 background, ImU32 other_background, double ratio) {
  const Rgb start = over(colour, background);
  // Near luminance 0.18 white and black contrast about equally, roughly 4.6 to 1. Only
  // `background` picks the direction.
  const Rgb goal = luminance(rgb_of(background)) < 0.18 ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
  // Step 0 is the blended colour itself, so one that already passes keeps its look. A channel of
  // 100 heading for white is 115.5 at step 10, packed as 116.
  for (int step = 0; step <= 100; ++step) {
    const double t = step / 100.0;
    const Rgb c{start.r + (goal.r - start.r) * t, start.g + (goal.g - start.g) * t, start.b + (goal.b - start.b) * t};
    const ImU32 p = packed(c);
    // The test uses the rounded bytes, so rounding cannot drop the returned colour below the
    // ratio.
    if (contrast_ratio(p, background) >= ratio && contrast_ratio(p, other_background) >= ratio) return p;
  }
  // Reached when even the extreme misses the ratio on one of the backgrounds.
  return packed(goal);
}

SourceColours source_colours(const Palette& palette) {
  const ImU32 bg = palette.editor_background, code = palette.code_background;
  return {
      .text = with_contrast(palette.text, bg, code, kTextContrast),
      .weak = with_contrast(palette.weak_text, bg, code, kMarkContrast),
      .accent = with_contrast(palette.accent, bg, code, kTextContrast),
      .link = with_contrast(palette.link_color, bg, code, kTextContrast),
      .code_background = code,
  };
}

}  // namespace tl
