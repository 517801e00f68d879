// The start atlas's cache file is read as hostile: only a whole, intact file
// made from the same recipe gives an atlas back; anything else gives none,
// and the caller bakes afresh.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

#include <xxhash.h>

#include "look/atlas_cache.h"

namespace tl {
namespace {

constexpr std::string_view kRecipe = "imgui 18600\nface 0 15 /usr/share/fonts/a.ttf 1234 5.000000001\n";

AtlasSnapshot small_atlas() {
  AtlasSnapshot a;
  a.width = 16;
  a.height = 8;
  a.uv_scale[0] = 1.0f / 16, a.uv_scale[1] = 1.0f / 8;
  a.white_uv[0] = 0.5f / 16, a.white_uv[1] = 0.5f / 8;
  for (std::size_t i = 0; i < a.line_uvs.size(); ++i) a.line_uvs[i] = static_cast<float>(i % 7) / 8.0f;
  a.rects = {{2, 2, 0, 0}, {4, 3, 8, 4}};
  a.cursors_rect = 0;
  a.lines_rect = 1;
  AtlasFont f;
  f.face = 4;
  f.size = 14;
  f.font_size = 14.0f, f.ascent = 11.0f, f.descent = -3.0f;
  f.fallback_char = 0xFFFD, f.ellipsis_char = 0x2026, f.dot_char = '.';
  f.glyphs = {{'a', true, false, 8.0f, 0.5f, -9.0f, 7.5f, 0.0f, 0.1f, 0.2f, 0.3f, 0.4f},
              {' ', false, false, 8.0f, 0, 0, 0, 0, 0, 0, 0, 0}};
  a.fonts = {f, f};
  a.fonts[1].face = 0;
  a.fonts[1].size = 15;
  a.pixels.resize(16 * 8);
  for (std::size_t i = 0; i < a.pixels.size(); ++i) a.pixels[i] = static_cast<std::uint8_t>(i * 37);
  return a;
}

// `body` with a checksum that fits it, as the cache's last eight bytes, so
// that a row tests the check it names rather than the checksum.
std::string sealed(std::string body) {
  const std::uint64_t sum = XXH3_64bits(body.data(), body.size());
  body.append(reinterpret_cast<const char*>(&sum), sizeof sum);
  return body;
}

std::string body_of(const std::string& bytes) { return bytes.substr(0, bytes.size() - 8); }

TEST(AtlasCache, AWrittenAtlasReadsBackTheSame) {
  const AtlasSnapshot a = small_atlas();
  const auto back = read_atlas_cache(write_atlas_cache(a, kRecipe), kRecipe);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, a);
}

struct DamageCase {
  const char* name;
  std::function<std::string(std::string)> damage;
};

TEST(AtlasCache, DamagedBytesGiveNoAtlas) {
  const std::string good = write_atlas_cache(small_atlas(), kRecipe);
  const DamageCase cases[] = {
      {"empty file", [](std::string) { return std::string(); }},
      {"magic only", [](std::string b) { return b.substr(0, 8); }},
      {"last byte missing", [](std::string b) { return b.substr(0, b.size() - 1); }},
      // The rows below carry a checksum that fits their bytes.
      {"magic and a checksum", [](std::string b) { return sealed(b.substr(0, 8)); }},
      {"cut after the recipe", [](std::string b) { return sealed(b.substr(0, 12 + kRecipe.size())); }},
      {"cut in the pixels", [](std::string b) { return sealed(body_of(b).substr(0, b.size() - 48)); }},
      {"a byte more", [](std::string b) { return sealed(body_of(b) + '\0'); }},
      {"another format's magic", [](std::string b) { b[7] = '\x01'; return sealed(body_of(b)); }},
      {"recipe length past the end", [](std::string b) { b[8] = '\x7f'; return sealed(body_of(b)); }},
      // These do not.
      {"a pixel flipped", [](std::string b) { b[b.size() - 20] ^= 0x40; return b; }},
      {"a glyph coordinate flipped", [](std::string b) { b[b.size() - 8 - 128 - 30] ^= 0x01; return b; }},
      {"checksum changed", [](std::string b) { b.back() ^= 0x01; return b; }},
      {"twice over", [](std::string b) { return b + b; }},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(read_atlas_cache(c.damage(good), kRecipe).has_value());
  }
}

TEST(AtlasCache, AnotherRecipeGivesNoAtlas) {
  const std::string good = write_atlas_cache(small_atlas(), kRecipe);
  for (std::string_view other : {std::string_view(), std::string_view("imgui 18600\n"),
                                 std::string_view("imgui 18600\nface 0 15 /usr/share/fonts/a.ttf 1234 5.000000002\n")}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(read_atlas_cache(good, other).has_value());
  }
}

struct BadFigureCase {
  const char* name;
  std::function<void(AtlasSnapshot&)> make_bad;
};

// Files with a good checksum whose figures are out of bounds: written by a
// faulty or hostile program, they must not reach the texture or ImGui.
TEST(AtlasCache, FiguresOutsideTheTextureOrTheLimitsGiveNoAtlas) {
  constexpr float nan = std::numeric_limits<float>::quiet_NaN();
  constexpr float inf = std::numeric_limits<float>::infinity();
  const BadFigureCase cases[] = {
      {"no width", [](AtlasSnapshot& a) { a.width = 0, a.pixels.clear(); }},
      {"height beyond the limit",
       [](AtlasSnapshot& a) { a.height = kMaxAtlasHeight + 1, a.pixels.resize(16u * (kMaxAtlasHeight + 1)); }},
      {"pixels short of the size", [](AtlasSnapshot& a) { a.pixels.pop_back(); }},
      {"pixels past the size", [](AtlasSnapshot& a) { a.pixels.push_back(0); }},
      {"rectangle past the right edge", [](AtlasSnapshot& a) { a.rects[1].x = 13; }},
      {"rectangle past the bottom", [](AtlasSnapshot& a) { a.rects[1].y = 6; }},
      {"cursor rectangle not in the list", [](AtlasSnapshot& a) { a.cursors_rect = 2; }},
      {"lines rectangle negative", [](AtlasSnapshot& a) { a.lines_rect = -2; }},
      {"texture coordinate past 1", [](AtlasSnapshot& a) { a.fonts[0].glyphs[0].u1 = 1.5f; }},
      {"texture coordinate not a number", [](AtlasSnapshot& a) { a.fonts[0].glyphs[0].v0 = nan; }},
      {"line coordinate negative", [](AtlasSnapshot& a) { a.line_uvs[5] = -0.25f; }},
      {"zero texel size", [](AtlasSnapshot& a) { a.uv_scale[0] = 0.0f; }},
      {"glyph corner infinite", [](AtlasSnapshot& a) { a.fonts[1].glyphs[1].x1 = inf; }},
      {"glyph advance huge", [](AtlasSnapshot& a) { a.fonts[1].glyphs[0].advance = 1e9f; }},
      {"character past 16 bits", [](AtlasSnapshot& a) { a.fonts[0].glyphs[0].codepoint = 0x1F600; }},
      {"face number unknown", [](AtlasSnapshot& a) { a.fonts[0].face = 99; }},
      {"size zero", [](AtlasSnapshot& a) { a.fonts[0].size = 0; }},
      {"font size negative", [](AtlasSnapshot& a) { a.fonts[0].font_size = -14.0f; }},
  };
  for (const BadFigureCase& c : cases) {
    SCOPED_TRACE(c.name);
    AtlasSnapshot a = small_atlas();
    c.make_bad(a);
    EXPECT_FALSE(read_atlas_cache(write_atlas_cache(a, kRecipe), kRecipe).has_value());
  }
}

// Counts that promise more than the file holds are refused before anything
// that large is made.
TEST(AtlasCache, ACountLargerThanTheFileGivesNoAtlas) {
  AtlasSnapshot a = small_atlas();
  a.fonts.resize(1);
  std::string bytes = write_atlas_cache(a, kRecipe);
  // Where the only font's glyph count lies: after the magic, the recipe,
  // the texture's figures, the two rectangles and the font's fixed fields.
  const std::size_t count_at = 8 + 4 + kRecipe.size() + 8 + 8 + 8 + 256 * 4 + 4 + 2 * 8 + 8 + 4 + 8 + 12 + 6;
  std::uint32_t count = 0;
  std::memcpy(&count, bytes.data() + count_at, sizeof count);
  ASSERT_EQ(count, 2u);
  const std::uint32_t huge = 0xFFFF;
  std::memcpy(bytes.data() + count_at, &huge, sizeof huge);
  EXPECT_FALSE(read_atlas_cache(sealed(body_of(bytes)), kRecipe).has_value());
}

}  // namespace
}  // namespace tl
