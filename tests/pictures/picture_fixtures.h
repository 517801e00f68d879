#pragma once
// Small pictures written by the formats' own libraries, for the decoders'
// tests: every fixture is made in the test, none is stored.
#include <cstdint>
#include <string>

#include "contracts/screen_units.h"

namespace tl::test {

struct Rgba {
  std::uint8_t r, g, b, a;
};

// A picture of `size` in one colour, in each format.
std::string png_of(PixelSize size, Rgba colour, bool interlaced = false);
std::string jpeg_of(PixelSize size, Rgba colour);
std::string gif_of(PixelSize size, Rgba colour);
std::string webp_of(PixelSize size, Rgba colour);
std::string svg_of(PixelSize size, Rgba colour);
// A PNG of `size` whose pixels are all zero, written a row at a time: a
// few kilobytes that inflate to width × height bytes.
std::string png_bomb(PixelSize size);
// A PNG whose header claims `size` and whose data is one tiny row.
std::string png_claiming(PixelSize size);

}  // namespace tl::test
