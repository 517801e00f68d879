/*
 * Flattens a baked atlas into one string of bytes and rebuilds it from them, or refuses. Writing
 * and reading walk the same fields in the same order with no tags between them, so a change on one
 * side needs its match on the other. The layout is magic, recipe, texture figures, rectangles,
 * fonts with their glyphs, pixels, and a checksum of all that comes before it. Reading tests the
 * magic and checksum first, then the recipe, then the figures in groups; the first failed test
 * ends it with nothing.
 */
#include "look/atlas_cache.h"

#include <xxhash.h>

#include <cmath>
#include <cstring>
#include <type_traits>

namespace tl {
namespace {

// The format's name and version: a file of another version is not read.
constexpr std::string_view kMagic{"TLATLAS\x02", 8};
constexpr std::size_t kMaxRecipe = 1 << 20;
// Glyph corners and advances are pixels of faces at most a few hundred
// pixels high; anything far beyond is not a glyph.
constexpr float kMaxCoordinate = 100000.0f;
constexpr int kMaxFaces = 64;
constexpr int kMaxSize = 1000;

class Writer {
 public:
  // The bytes go out as they lie in memory, with no padding between values, so the type passed
  // sets the width in the file: a uint16 takes two bytes, an int32 four.
  template <typename T>
  void put(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out_.append(bytes, sizeof(T));
  }
  void put_bytes(std::string_view bytes) { out_.append(bytes); }
  std::string& out() { return out_; }

 private:
  std::string out_;
};

// Reads from the front of the bytes; every read after one that ran past the
// end fails too, so the caller checks once at the end of a group.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  // Copies the bytes out because a value may start at any offset: a glyph's floats follow a single
  // flag byte. A failed read returns zero, which can also be a valid figure, so only ok() tells
  // them apart.
  template <typename T>
  T get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    if (!ok_ || in_.size() < sizeof(T)) {
      ok_ = false;
      return value;
    }
    std::memcpy(&value, in_.data(), sizeof(T));
    in_.remove_prefix(sizeof(T));
    return value;
  }
  // The result is a view into the caller's bytes. A failed read gives an empty view, just as a
  // request for zero bytes does.
  std::string_view get_bytes(std::size_t n) {
    if (!ok_ || in_.size() < n) {
      ok_ = false;
      return {};
    }
    std::string_view out = in_.substr(0, n);
    in_.remove_prefix(n);
    return out;
  }
  bool ok() const { return ok_; }
  std::size_t left() const { return in_.size(); }

 private:
  std::string_view in_;
  bool ok_ = true;
};

bool sane(float v) { return std::isfinite(v) && std::fabs(v) <= kMaxCoordinate; }
bool unit(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }

std::uint64_t checksum(std::string_view bytes) { return XXH3_64bits(bytes.data(), bytes.size()); }

}  // namespace

std::string write_atlas_cache(const AtlasSnapshot& atlas, std::string_view recipe) {
  Writer w;
  w.put_bytes(kMagic);
  w.put<std::uint32_t>(static_cast<std::uint32_t>(recipe.size()));
  w.put_bytes(recipe);
  w.put<std::int32_t>(atlas.width);
  w.put<std::int32_t>(atlas.height);
  for (float v : atlas.uv_scale) w.put(v);
  for (float v : atlas.white_uv) w.put(v);
  for (float v : atlas.line_uvs) w.put(v);
  w.put<std::uint32_t>(static_cast<std::uint32_t>(atlas.rects.size()));
  for (const AtlasRect& r : atlas.rects) {
    w.put(r.width);
    w.put(r.height);
    w.put(r.x);
    w.put(r.y);
  }
  w.put<std::int32_t>(atlas.cursors_rect);
  w.put<std::int32_t>(atlas.lines_rect);
  w.put<std::uint32_t>(static_cast<std::uint32_t>(atlas.fonts.size()));
  for (const AtlasFont& f : atlas.fonts) {
    w.put<std::int32_t>(f.face);
    w.put<std::int32_t>(f.size);
    w.put(f.font_size);
    w.put(f.ascent);
    w.put(f.descent);
    w.put(f.fallback_char);
    w.put(f.ellipsis_char);
    w.put(f.dot_char);
    w.put<std::uint32_t>(static_cast<std::uint32_t>(f.glyphs.size()));
    for (const AtlasGlyph& g : f.glyphs) {
      w.put(g.codepoint);
      // Bit 0 is visible and bit 1 coloured, so a glyph that is both is stored as 3, the highest
      // value the reader accepts.
      w.put<std::uint8_t>(static_cast<std::uint8_t>((g.visible ? 1 : 0) | (g.coloured ? 2 : 0)));
      for (float v : {g.advance, g.x0, g.y0, g.x1, g.y1, g.u0, g.v0, g.u1, g.v1}) w.put(v);
    }
  }
  // No count goes before the pixels: the reader works it out as width times height, so the vector
  // must hold exactly that many.
  w.put_bytes(std::string_view(reinterpret_cast<const char*>(atlas.pixels.data()), atlas.pixels.size()));
  // The sum is taken before its own eight bytes are appended, so it covers everything in front of
  // them.
  w.put<std::uint64_t>(checksum(w.out()));
  return std::move(w.out());
}

std::optional<AtlasSnapshot> read_atlas_cache(std::string_view bytes, std::string_view recipe) {
  constexpr std::size_t kSum = sizeof(std::uint64_t);
  // Keeps the subtraction below from wrapping: with 8 bytes of magic and 8 of checksum, anything
  // under 16 bytes is refused.
  if (bytes.size() < kMagic.size() + kSum) return std::nullopt;
  const std::string_view body = bytes.substr(0, bytes.size() - kSum);
  std::uint64_t stored = 0;
  std::memcpy(&stored, bytes.data() + body.size(), kSum);
  if (body.substr(0, kMagic.size()) != kMagic || checksum(body) != stored) return std::nullopt;

  Reader r(body.substr(kMagic.size()));
  const auto recipe_size = r.get<std::uint32_t>();
  // The last ok() matters when the wanted recipe is empty: a stored size of 5 with 3 bytes left
  // yields an empty view, which would compare equal.
  if (!r.ok() || recipe_size > kMaxRecipe || r.get_bytes(recipe_size) != recipe || !r.ok()) return std::nullopt;

  AtlasSnapshot a;
  a.width = r.get<std::int32_t>();
  a.height = r.get<std::int32_t>();
  if (!r.ok() || a.width < 1 || a.width > kMaxAtlasWidth || a.height < 1 || a.height > kMaxAtlasHeight)
    return std::nullopt;
  for (float& v : a.uv_scale) v = r.get<float>();
  for (float& v : a.white_uv) v = r.get<float>();
  for (float& v : a.line_uvs) v = r.get<float>();
  if (!r.ok()) return std::nullopt;
  // The scale must lie above 0 and at most 1; the other coordinates may be 0.
  for (float v : a.uv_scale)
    if (!unit(v) || v == 0.0f) return std::nullopt;
  for (float v : a.white_uv)
    if (!unit(v)) return std::nullopt;
  for (float v : a.line_uvs)
    if (!unit(v)) return std::nullopt;

  const auto rect_count = r.get<std::uint32_t>();
  // Counts are tested before the resize, so a damaged one cannot ask for a huge allocation.
  if (!r.ok() || rect_count > kMaxAtlasRects) return std::nullopt;
  a.rects.resize(rect_count);
  for (AtlasRect& rect : a.rects) {
    rect.width = r.get<std::uint16_t>();
    rect.height = r.get<std::uint16_t>();
    rect.x = r.get<std::uint16_t>();
    rect.y = r.get<std::uint16_t>();
    // The 16-bit sums are done as int and cannot wrap. In a texture 1024 wide, x 1000 with width
    // 24 just fits; width 25 is refused.
    if (!r.ok() || rect.x + rect.width > a.width || rect.y + rect.height > a.height) return std::nullopt;
  }
  a.cursors_rect = r.get<std::int32_t>();
  a.lines_rect = r.get<std::int32_t>();
  // With three rectangles, -1 (none) to 2 pass.
  const auto in_rects = [&](int i) { return i >= -1 && i < static_cast<int>(a.rects.size()); };
  if (!r.ok() || !in_rects(a.cursors_rect) || !in_rects(a.lines_rect)) return std::nullopt;

  const auto font_count = r.get<std::uint32_t>();
  if (!r.ok() || font_count > kMaxAtlasFonts) return std::nullopt;
  a.fonts.resize(font_count);
  for (AtlasFont& f : a.fonts) {
    f.face = r.get<std::int32_t>();
    f.size = r.get<std::int32_t>();
    f.font_size = r.get<float>();
    f.ascent = r.get<float>();
    f.descent = r.get<float>();
    f.fallback_char = r.get<std::uint16_t>();
    f.ellipsis_char = r.get<std::uint16_t>();
    f.dot_char = r.get<std::uint16_t>();
    const auto glyph_count = r.get<std::uint32_t>();
    // A font size of zero must not get through: FontSet::adopt divides by it to set the font's
    // scale.
    if (!r.ok() || f.face < 0 || f.face >= kMaxFaces || f.size < 1 || f.size > kMaxSize || !sane(f.font_size) ||
        f.font_size <= 0 || !sane(f.ascent) || !sane(f.descent) || glyph_count > kMaxAtlasGlyphs)
      return std::nullopt;
    // Each glyph takes 41 bytes: a count larger than what is left is a lie.
    if (glyph_count > r.left() / 41) return std::nullopt;
    f.glyphs.resize(glyph_count);
    for (AtlasGlyph& g : f.glyphs) {
      g.codepoint = r.get<std::uint32_t>();
      const auto flags = r.get<std::uint8_t>();
      g.visible = (flags & 1) != 0;
      g.coloured = (flags & 2) != 0;
      for (float* v : {&g.advance, &g.x0, &g.y0, &g.x1, &g.y1}) *v = r.get<float>();
      for (float* v : {&g.u0, &g.v0, &g.u1, &g.v1}) *v = r.get<float>();
      // One ok() covers the whole glyph, since a read that ran short makes the later ones fail
      // too.
      if (!r.ok() || g.codepoint > 0xFFFF || flags > 3) return std::nullopt;
      for (float v : {g.advance, g.x0, g.y0, g.x1, g.y1})
        if (!sane(v)) return std::nullopt;
      for (float v : {g.u0, g.v0, g.u1, g.v1})
        if (!unit(v)) return std::nullopt;
    }
  }
  const std::size_t pixel_count = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height);
  const std::string_view pixels = r.get_bytes(pixel_count);
  // The pixels must use up the body exactly: a 1024 by 512 texture needs 524,288 bytes, and one
  // more or one fewer refuses the file.
  if (!r.ok() || r.left() != 0) return std::nullopt;
  a.pixels.assign(pixels.begin(), pixels.end());
  return a;
}

}  // namespace tl
