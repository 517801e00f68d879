#include "look/glyph_table.h"

#include <ft2build.h>
#include <unicode/uchar.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imgui.h"
#include "look/font_files.h"

namespace tl {

struct GlyphTable::Library {
  FT_Library ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
  }
  ~Library() {
    if (ft) FT_Done_FreeType(ft);
  }
};

struct GlyphTable::OpenFace {
  FT_Face ft = nullptr;
  ~OpenFace() {
    if (ft) FT_Done_Face(ft);
  }
};

namespace {

// A glyph wider than this many pixel sizes is drawn squeezed to it: the
// editor's layout counts on no character being wider than four times its
// widest byte (see font_measure).
constexpr float kMaxAdvancePerSize = 2.0f;

// A box stands for a character no face has: about a digit wide.
float box_advance(int pixel_size) { return std::round(static_cast<float>(pixel_size) * 0.55f); }

bool is_mark(char32_t cp) {
  const std::int8_t type = u_charType(static_cast<UChar32>(cp));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

// FreeType's 26.6 fixed point to pixels.
float from_26_6(FT_Pos v) { return static_cast<float>(v) / 64.0f; }

}  // namespace

GlyphTable::GlyphTable() = default;
GlyphTable::~GlyphTable() {
  faces_.clear();  // before the library they belong to
  math_face_.reset();
  library_.reset();
}

void GlyphTable::set_reference_face(const std::string& path, int index) {
  reference_path_ = path;
  reference_index_ = index;
  reference_read_ = false;
}

void GlyphTable::read_reference() {
  reference_read_ = true;
  if (!library_) library_ = std::make_unique<Library>();
  if (!library_->ft || reference_path_.empty()) return;
  FT_Face face = nullptr;
  if (FT_New_Face(library_->ft, reference_path_.c_str(), reference_index_, &face) != 0) return;
  const long span = static_cast<long>(face->ascender) - static_cast<long>(face->descender);
  if (FT_IS_SCALABLE(face) && span > 0) em_per_pixel_ = static_cast<float>(face->units_per_EM) / static_cast<float>(span);
  FT_Done_Face(face);
}

GlyphTable::OpenFace* GlyphTable::face_for(char32_t cp) {
  if (auto it = face_of_.find(cp); it != face_of_.end()) return it->second;
  OpenFace* face = nullptr;
  if (!library_) library_ = std::make_unique<Library>();
  if (auto file = find_outline_file_for_char(cp); file && library_->ft) {
    const std::string key = file->path + '\n' + std::to_string(file->index);
    auto it = faces_.find(key);
    if (it == faces_.end()) {
      auto f = std::make_unique<OpenFace>();
      if (FT_New_Face(library_->ft, file->path.c_str(), file->index, &f->ft) != 0) f->ft = nullptr;
      it = faces_.emplace(key, std::move(f)).first;
    }
    if (it->second->ft && FT_Get_Char_Index(it->second->ft, cp) != 0) face = it->second.get();
  }
  face_of_.emplace(cp, face);
  return face;
}

GlyphTable::Entry GlyphTable::box_entry(int pixel_size) {
  Entry e;
  e.glyph.box = true;
  e.glyph.advance = box_advance(pixel_size);
  return e;
}

GlyphTable::Entry GlyphTable::rasterise(OpenFace& face, int pixel_size, char32_t cp) {
  FT_Face ft = face.ft;
  const float em = static_cast<float>(pixel_size) * em_per_pixel_;
  if (FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(std::lround(em * 64.0f)), 72, 72) != 0) return box_entry(pixel_size);
  const FT_UInt index = FT_Get_Char_Index(ft, cp);
  // Light hinting, as ImGui's FreeType builder sets the rest of the text.
  if (index == 0 || FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return box_entry(pixel_size);
  if (FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0) return box_entry(pixel_size);
  const FT_GlyphSlot slot = ft->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  Entry e;
  const float limit = kMaxAdvancePerSize * static_cast<float>(pixel_size);
  e.glyph.advance = std::min(std::ceil(from_26_6(slot->advance.x)), limit);
  const bool gray = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (bitmap.width == 0 || bitmap.rows == 0 || (!gray && !mono)) return e;  // blank (or a format we do not read)
  // A glyph far larger than its size (a broken or hostile face) is cut to a
  // square of twice the size, which bounds the atlas space any glyph takes.
  const int cap = 2 * pixel_size + 2;
  e.width = std::min(static_cast<int>(bitmap.width), cap);
  e.height = std::min(static_cast<int>(bitmap.rows), cap);
  e.pixels.resize(static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height));
  for (int y = 0; y < e.height; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
    unsigned char* out = e.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width);
    for (int x = 0; x < e.width; ++x)
      out[x] = gray ? row[x] : ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0);
  }
  e.glyph.x0 = static_cast<float>(slot->bitmap_left);
  e.glyph.y0 = -static_cast<float>(slot->bitmap_top);
  e.glyph.x1 = e.glyph.x0 + static_cast<float>(e.width);
  e.glyph.y1 = e.glyph.y0 + static_cast<float>(e.height);
  // Some faces give symbols meant to be set over others (Symbola's clefs and
  // notes) no advance. Without shaping they would cover their neighbour, so
  // a character that is not a combining mark gets the room its ink takes.
  if (e.glyph.advance == 0 && !is_mark(cp)) {
    const float ink = static_cast<float>(e.width);
    e.glyph.x0 = 0;
    e.glyph.x1 = ink;
    e.glyph.advance = std::min(ink + 1.0f, limit);
  }
  if (e.glyph.x1 > limit && e.width > 0) {  // squeezed into the advance it was given
    e.glyph.x0 = std::min(e.glyph.x0, 0.0f);
    e.glyph.x1 = limit;
  }
  return e;
}

const ExtraGlyph& GlyphTable::glyph(int pixel_size, char32_t cp) {
  pixel_size = std::clamp(pixel_size, 1, 512);
  const auto key = std::pair{pixel_size, cp};
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.glyph;
  if (entries_.size() >= kMaxGlyphs) {  // full: one shared box a size, nothing more kept
    auto it = boxes_.find(pixel_size);
    if (it == boxes_.end()) it = boxes_.emplace(pixel_size, box_entry(pixel_size).glyph).first;
    return it->second;
  }
  if (!reference_read_) read_reference();
  OpenFace* face = face_for(cp);
  return keep(key, face ? rasterise(*face, pixel_size, cp) : box_entry(pixel_size), pixel_size);
}

const ExtraGlyph& GlyphTable::keep(std::pair<int, char32_t> key, Entry e, int pixel_size) {
  const std::size_t area = static_cast<std::size_t>(e.width + 1) * static_cast<std::size_t>(e.height + 1);
  if (!e.pixels.empty()) {
    if (area_ + area > kMaxPixels) {
      e = box_entry(pixel_size);  // kept, so that it is not rasterised again
    } else {
      area_ += area;
      waiting_ = true;
    }
  }
  return entries_.emplace(key, std::move(e)).first->second.glyph;
}

// Formulas' glyphs sit in the same table as characters, above the last
// character's value.
constexpr char32_t kMathGlyphs = 0x200000;

const ExtraGlyph& GlyphTable::math_glyph(const std::string& path, int pixel_size, std::uint32_t index) {
  pixel_size = std::clamp(pixel_size, 1, 512);
  const auto key = std::pair{pixel_size, kMathGlyphs + (index & 0xFFFFF)};
  if (auto it = entries_.find(key); it != entries_.end()) return it->second.glyph;
  if (entries_.size() >= kMaxGlyphs) {
    auto it = boxes_.find(pixel_size);
    if (it == boxes_.end()) it = boxes_.emplace(pixel_size, box_entry(pixel_size).glyph).first;
    return it->second;
  }
  if (!library_) library_ = std::make_unique<Library>();
  if (path != math_path_ || !math_face_) {
    math_path_ = path;
    math_face_ = std::make_unique<OpenFace>();
    if (!library_->ft || FT_New_Face(library_->ft, path.c_str(), 0, &math_face_->ft) != 0) math_face_->ft = nullptr;
  }
  Entry e;
  FT_Face ft = math_face_->ft;
  if (!ft || FT_Set_Char_Size(ft, 0, static_cast<FT_F26Dot6>(pixel_size) * 64, 72, 72) != 0 ||
      FT_Load_Glyph(ft, index, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0 ||
      FT_Render_Glyph(ft->glyph, FT_RENDER_MODE_NORMAL) != 0)
    return keep(key, std::move(e), pixel_size);  // blank
  const FT_GlyphSlot slot = ft->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  e.glyph.advance = from_26_6(slot->advance.x);
  if (bitmap.width == 0 || bitmap.rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY)
    return keep(key, std::move(e), pixel_size);
  // The largest delimiters and operators stand about three ems tall.
  const int cap = 4 * pixel_size + 2;
  e.width = std::min(static_cast<int>(bitmap.width), cap);
  e.height = std::min(static_cast<int>(bitmap.rows), cap);
  e.pixels.resize(static_cast<std::size_t>(e.width) * static_cast<std::size_t>(e.height));
  for (int y = 0; y < e.height; ++y)
    std::memcpy(e.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width),
                bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch, static_cast<std::size_t>(e.width));
  e.glyph.x0 = static_cast<float>(slot->bitmap_left);
  e.glyph.y0 = -static_cast<float>(slot->bitmap_top);
  e.glyph.x1 = e.glyph.x0 + static_cast<float>(e.width);
  e.glyph.y1 = e.glyph.y0 + static_cast<float>(e.height);
  return keep(key, std::move(e), pixel_size);
}

void GlyphTable::reserve(ImFontAtlas* atlas) {

  // Glyphs already in the atlas in use stay drawn from it until the new
  // atlas takes its place (paint), which may be several frames later.
  for (auto& [key, e] : entries_) e.rect = e.pixels.empty() ? -1 : atlas->AddCustomRectRegular(e.width, e.height);
  waiting_ = false;
}

void GlyphTable::paint(ImFontAtlas* atlas) {
  unsigned char* texture = atlas->TexPixelsAlpha8;
  const int tex_w = atlas->TexWidth, tex_h = atlas->TexHeight;
  for (auto& [key, e] : entries_) {
    if (e.rect < 0) continue;
    const ImFontAtlasCustomRect* r = atlas->GetCustomRectByIndex(e.rect);
    e.rect = -1;
    e.glyph.in_atlas = false;
    if (!texture || !r->IsPacked() || r->X + e.width > tex_w || r->Y + e.height > tex_h) continue;
    for (int y = 0; y < e.height; ++y)
      std::memcpy(texture + static_cast<std::size_t>(r->Y + y) * static_cast<std::size_t>(tex_w) + r->X,
                  e.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(e.width),
                  static_cast<std::size_t>(e.width));
    ImVec2 uv0, uv1;
    atlas->CalcCustomRectUV(r, &uv0, &uv1);
    e.glyph.u0 = uv0.x, e.glyph.v0 = uv0.y, e.glyph.u1 = uv1.x, e.glyph.v1 = uv1.y;
    e.glyph.in_atlas = true;
  }
}

}  // namespace tl
