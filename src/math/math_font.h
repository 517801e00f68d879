#pragma once
// The mathematics font: its OpenType MATH table read through HarfBuzz (the
// constants TeX's rules need, italic corrections, where accents attach, the
// larger variants and the pieces of stretchy delimiters), its glyphs found by
// character. Every length here is in ems of the font; the layout multiplies
// by the size it sets in. Read-only once opened, so threads may share it.
#include <hb-ot.h>
#include <hb.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tl::math {

using GlyphId = std::uint32_t;

struct GlyphMetrics {
  float advance = 0;
  float ascent = 0, descent = 0;  // the ink above and below the baseline
  float italic = 0;               // italic correction
  float top_accent = 0;           // where an accent above attaches, from the left
};

// A glyph of a stretchy character, and the pieces a larger size is built
// from when no variant is large enough.
struct GlyphPart {
  GlyphId glyph = 0;
  float start_connector = 0, end_connector = 0, advance = 0;
  bool extender = false;
};

class MathFont {
 public:
  // The font at `path`, or nothing when it cannot be read or has no MATH table.
  static std::unique_ptr<MathFont> open(const std::string& path);
  // The file fontconfig gives for "DejaVu Math TeX Gyre", when one has a MATH table.
  static std::optional<std::string> find_default();

  ~MathFont();
  MathFont(const MathFont&) = delete;
  MathFont& operator=(const MathFont&) = delete;

  const std::string& path() const { return path_; }

  float constant(hb_ot_math_constant_t which) const;  // ems (percentages as they are)
  std::optional<GlyphId> glyph_of(char32_t c) const;
  GlyphMetrics metrics(GlyphId glyph) const;
  // Larger forms of `glyph`, smallest first, each with its size along the
  // direction (vertical: height and depth together; horizontal: width).
  std::vector<std::pair<GlyphId, float>> variants(GlyphId glyph, bool vertical) const;
  std::vector<GlyphPart> assembly(GlyphId glyph, bool vertical) const;  // bottom (or left) first
  float min_connector_overlap(bool vertical) const;

 private:
  MathFont() = default;
  float ems(hb_position_t units) const { return static_cast<float>(units) / upem_; }
  std::string path_;
  hb_blob_t* blob_ = nullptr;
  hb_face_t* face_ = nullptr;
  hb_font_t* font_ = nullptr;
  float upem_ = 1000;
};

}  // namespace tl::math
