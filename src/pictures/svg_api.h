#pragma once
// What the SVG module (tintaleaf-svg.so, over librsvg) offers, as plain C so
// that the editor and the module need to agree on nothing else. The module
// is loaded on the first SVG (svg_module.h): librsvg brings GLib's object
// system, cairo and an XML parser, which an editor that shows no SVG should
// not pay for at start.
#include <cstddef>
#include <cstdint>

extern "C" {

struct TintaleafSvgApi {
  int version;  // kSvgApiVersion
  // The picture's natural size in pixels (at 96 per inch); 0 when the data
  // is not an SVG that can be drawn.
  int (*size)(const std::uint8_t* data, std::size_t length, double* width, double* height);
  // Draws the picture scaled into `width` × `height` pixels, as RGBA with
  // straight alpha; 0 on failure. Nothing outside `data` is ever loaded.
  int (*render)(const std::uint8_t* data, std::size_t length, int width, int height, std::uint8_t* rgba);
};

}

inline constexpr int kSvgApiVersion = 1;
inline constexpr const char* kSvgApiEntry = "tintaleaf_svg_api";
