/*
 * Opens a font file through HarfBuzz and answers questions about its glyphs and its MATH table.
 * The HarfBuzz font is scaled to the face's units per em, so every length comes back in font units
 * and ems() divides it once. find_default asks fontconfig for a file and runs open on it as a
 * test; the caller opens it again to use it.
 */
#include "math/math_font.h"

#include <fontconfig/fontconfig.h>

namespace tl::math {

std::unique_ptr<MathFont> MathFont::open(const std::string& path) {
  hb_blob_t* blob = hb_blob_create_from_file_or_fail(path.c_str());
  if (!blob) return nullptr;
  hb_face_t* face = hb_face_create(blob, 0);
  // A zero units-per-em is refused because ems() divides by it.
  if (!hb_ot_math_has_data(face) || hb_face_get_upem(face) == 0) {
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return nullptr;
  }
  std::unique_ptr<MathFont> font(new MathFont);
  font->path_ = path;
  // The face holds its own reference to the blob, and the font one to the face; the references
  // made here belong to the MathFont and are dropped in its destructor.
  font->blob_ = blob;
  font->face_ = face;
  font->font_ = hb_font_create(face);
  font->upem_ = static_cast<float>(hb_face_get_upem(face));
  hb_font_set_scale(font->font_, static_cast<int>(font->upem_), static_cast<int>(font->upem_));
  hb_font_make_immutable(font->font_);
  return font;
}

std::optional<std::string> MathFont::find_default() {
  // A configuration of its own, let go after: fontconfig's current one would
  // stay allocated until the process ends (a leak to the sanitizers).
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) return std::nullopt;
  std::optional<std::string> found;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("DejaVu Math TeX Gyre"));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
      // The string belongs to the matched pattern, so it is copied before the pattern is
      // destroyed.
      const std::string path(reinterpret_cast<const char*>(file));
      // fontconfig answers with some face for any name: keep it only when it
      // is a mathematics font.
      if (open(path)) found = path;
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  return found;
}

MathFont::~MathFont() {
  hb_font_destroy(font_);
  hb_face_destroy(face_);
  hb_blob_destroy(blob_);
}

float MathFont::constant(hb_ot_math_constant_t which) const {
  const hb_position_t value = hb_ot_math_get_constant(font_, which);
  // HarfBuzz gives these three as plain percentages, such as 70, which division by the units per
  // em would spoil.
  if (which == HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN ||
      which == HB_OT_MATH_CONSTANT_SCRIPT_SCRIPT_PERCENT_SCALE_DOWN ||
      which == HB_OT_MATH_CONSTANT_RADICAL_DEGREE_BOTTOM_RAISE_PERCENT)
    return static_cast<float>(value);
  return ems(value);
}

std::optional<GlyphId> MathFont::glyph_of(char32_t c) const {
  hb_codepoint_t glyph = 0;
  if (!hb_font_get_nominal_glyph(font_, c, &glyph)) return std::nullopt;
  return glyph;
}

GlyphMetrics MathFont::metrics(GlyphId glyph) const {
  GlyphMetrics m;
  m.advance = ems(hb_font_get_glyph_h_advance(font_, glyph));
  hb_glyph_extents_t extents{};
  if (hb_font_get_glyph_extents(font_, glyph, &extents)) {
    m.ascent = ems(extents.y_bearing);
    // HarfBuzz measures upward and gives a negative height: with 1000 units per em, a bearing of
    // 700 and a height of -900 leave the ink's foot at -200, a descent of 0.2.
    m.descent = -ems(extents.y_bearing + extents.height);
  }
  m.italic = ems(hb_ot_math_get_glyph_italics_correction(font_, glyph));
  m.top_accent = ems(hb_ot_math_get_glyph_top_accent_attachment(font_, glyph));
  return m;
}

std::vector<std::pair<GlyphId, float>> MathFont::variants(GlyphId glyph, bool vertical) const {
  std::vector<std::pair<GlyphId, float>> out;
  const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
  hb_ot_math_glyph_variant_t found[16];
  unsigned start = 0;
  // Reads the variants in pages of 16, since count goes in as the room in the array and comes back
  // as the number written. An empty page, the last one or 64 collected forms end the loop.
  for (;;) {
    unsigned count = 16;
    const unsigned total = hb_ot_math_get_glyph_variants(font_, glyph, direction, start, &count, found);
    for (unsigned k = 0; k < count; ++k) out.emplace_back(found[k].glyph, ems(found[k].advance));
    start += count;
    if (count == 0 || start >= total || out.size() >= 64) break;
  }
  return out;
}

std::vector<GlyphPart> MathFont::assembly(GlyphId glyph, bool vertical) const {
  std::vector<GlyphPart> out;
  const hb_direction_t direction = vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR;
  hb_ot_math_glyph_part_t parts[16];
  unsigned count = 16;
  hb_position_t italic = 0;
  const unsigned total = hb_ot_math_get_glyph_assembly(font_, glyph, direction, 0, &count, parts, &italic);
  // The call returns the full number of pieces even when the array held fewer; a truncated
  // assembly would lack its end, so none is given.
  if (total > 16) return out;  // no real font builds a delimiter of more pieces
  for (unsigned k = 0; k < count; ++k)
    out.push_back(GlyphPart{parts[k].glyph, ems(parts[k].start_connector_length), ems(parts[k].end_connector_length),
                            ems(parts[k].full_advance),
                            (parts[k].flags & HB_OT_MATH_GLYPH_PART_FLAG_EXTENDER) != 0});
  return out;
}

float MathFont::min_connector_overlap(bool vertical) const {
  return ems(hb_ot_math_get_min_connector_overlap(font_, vertical ? HB_DIRECTION_BTT : HB_DIRECTION_LTR));
}

}  // namespace tl::math
