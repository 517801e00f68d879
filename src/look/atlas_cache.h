#pragma once
// The start atlas as bytes for a cache file, and back. Baking the window's
// start fonts with FreeType costs the start about ten milliseconds; the same
// atlas read back from a file costs a fraction of one. The file is ours, but
// anything may have happened to it (a crash halfway through a write, a disk
// error, another program): it is read as hostile, and anything that does not
// check out (its recipe, its sizes, every coordinate, its checksum) makes the
// caller bake afresh and write it again.
//
// The recipe says what the atlas was baked from: the font files (path, size,
// modification time), faces, sizes, scale, character ranges and the
// builder's settings. A cache made from another recipe is not used.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tl {

struct AtlasGlyph {
  std::uint32_t codepoint = 0;
  bool visible = false;
  bool coloured = false;
  float advance = 0;
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  bool operator==(const AtlasGlyph&) const = default;
};

struct AtlasFont {
  int face = 0;  // the font set's own numbering
  int size = 0;  // whole points
  float font_size = 0, ascent = 0, descent = 0;
  std::uint16_t fallback_char = 0, ellipsis_char = 0, dot_char = 0;
  std::vector<AtlasGlyph> glyphs;
  bool operator==(const AtlasFont&) const = default;
};

// A rectangle the atlas packed for something other than a glyph of a face.
struct AtlasRect {
  std::uint16_t width = 0, height = 0, x = 0, y = 0;
  bool operator==(const AtlasRect&) const = default;
};

struct AtlasSnapshot {
  int width = 0, height = 0;  // of the one-channel texture
  float uv_scale[2] = {0, 0};
  float white_uv[2] = {0, 0};
  static constexpr int kLineUvs = 64;
  std::array<float, kLineUvs * 4> line_uvs{};
  std::vector<AtlasRect> rects;
  int cursors_rect = -1, lines_rect = -1;  // indices into rects, or -1
  std::vector<AtlasFont> fonts;
  std::vector<std::uint8_t> pixels;  // width × height
  bool operator==(const AtlasSnapshot&) const = default;
};

// Limits a snapshot must keep to be written or read.
inline constexpr int kMaxAtlasWidth = 4096;
inline constexpr int kMaxAtlasHeight = 16384;
inline constexpr std::size_t kMaxAtlasFonts = 512;
inline constexpr std::size_t kMaxAtlasGlyphs = 0x10000;  // per font: one per 16-bit character
inline constexpr std::size_t kMaxAtlasRects = 8192;

std::string write_atlas_cache(const AtlasSnapshot& atlas, std::string_view recipe);

// The snapshot the bytes hold, if they are a whole, intact cache made from
// `recipe` whose every figure lies within the limits and its texture.
std::optional<AtlasSnapshot> read_atlas_cache(std::string_view bytes, std::string_view recipe);

}  // namespace tl
