/*
 * Draws the preview's canvas calls on a cairo context that the caller keeps owning. Text goes
 * through face_set, which opens a face on first use and stores it with the factors that turn ImGui
 * sizes into cairo's; both rectangle calls share rounded_box for their path. Drawing calls set
 * their own colour or source, so none relies on what an earlier one left behind. push_clip and
 * pop_clip use cairo's save stack and must come in matching pairs. Links pass through linkable and
 * link_attributes before they become tags.
 */
#include "pages/cairo_canvas.h"

#include "math/math_box.h"
#include "math/math_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "document/utf8.h"
#include "look/font_files.h"

namespace tl::pages {
namespace {

// Shifts the wanted byte down, masks it and scales it to cairo's 0 to 1 range: 0x80 is 128 / 255,
// about 0.502.
double channel(ImU32 colour, int shift) { return static_cast<double>((colour >> shift) & 0xFF) / 255.0; }

// Text as cairo takes it: valid UTF-8 without line breaks or NULs (ImGui
// draws a line feed as a space and a carriage return as nothing).
std::string shown_text(std::string_view text) {
  // Invalid UTF-8 would put the cairo context into an error state, and it would then ignore all
  // later drawing.
  std::string s = utf8::is_valid(text) ? std::string(text) : utf8::lossy(text);
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    // A NUL would end the C string that text() hands to cairo too early. "a\r\nb" comes out as "a
    // b". Going byte by byte is enough, as the bytes of longer UTF-8 sequences are all 0x80 or
    // above.
    if (c == '\r' || c == '\0') continue;
    out.push_back(c == '\n' || c == '\t' ? ' ' : c);
  }
  return out;
}

}  // namespace

CairoCanvas::CairoCanvas(cairo_t* cr, PictureSurface pictures) : cr_(cr), pictures_(std::move(pictures)) {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr_, options);
  // cairo_set_font_options has taken a copy.
  cairo_font_options_destroy(options);
}

CairoCanvas::~CairoCanvas() {
  for (auto& [face, set] : faces_)
    if (set.face) cairo_font_face_destroy(set.face);
  if (math_face_) cairo_font_face_destroy(math_face_);
}

void CairoCanvas::math_box(ImVec2 origin, const math::MathBox& box, ImU32 colour) {
  if (!math_face_looked_for_) {
    // Set before the lookup, so that a failed one is not tried again for every formula.
    math_face_looked_for_ = true;
    // The font the typesetter found, by the same lookup: the glyph ids are its.
    if (const std::optional<std::string> path = math::MathFont::find_default()) {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path->c_str()));
      FcPatternAddInteger(pattern, FC_INDEX, 0);
      math_face_ = cairo_ft_font_face_create_for_pattern(pattern);
      FcPatternDestroy(pattern);
    }
  }
  set_colour(colour);
  if (math_face_) {
    cairo_set_font_face(cr_, math_face_);
    // The outlines gather in one path, each placed relative to the box's origin, and are filled
    // together after the loop.
    for (const math::BoxGlyph& g : box.glyphs) {
      if (g.size <= 0) continue;
      cairo_set_font_size(cr_, g.size);  // the em, as the typesetter measured it
      const cairo_glyph_t glyph{g.glyph, origin.x + g.x, origin.y + g.y};
      // As outlines, not as text: cairo 1.16 aborts while subsetting this
      // CFF font into the PDF for some of the glyphs a formula uses.
      cairo_glyph_path(cr_, &glyph, 1);
    }
    cairo_fill(cr_);
  }
  for (const math::BoxRule& r : box.rules) {
    cairo_rectangle(cr_, origin.x + r.x, origin.y + r.y, r.width, r.height);
    cairo_fill(cr_);
  }
}

const CairoCanvas::FaceSet& CairoCanvas::face_set(Face face) {
  auto it = faces_.find(face);
  // Entries of a std::map stay where they are when others are added, so the reference returned
  // here outlives later calls.
  if (it != faces_.end()) return it->second;
  FaceSet set;
  const std::optional<FontFile> file = find_face_file(face);
  FcPattern* pattern = FcPatternCreate();
  if (file) {
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file->path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, file->index);
  } else {
    // With no file found, fontconfig picks an installed font for the generic family.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(is_mono(face) ? "monospace" : "sans-serif"));
  }
  set.face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  // ImGui's sizes run from the ascender to the descender; cairo's are ems.
  cairo_matrix_t identity, size;
  cairo_matrix_init_identity(&identity);
  // The size only serves to open the font: the ratios below come from design units, which do not
  // depend on it.
  cairo_matrix_init_scale(&size, 1000, 1000);
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(set.face, &size, &identity, options);
  cairo_font_options_destroy(options);
  if (FT_Face ft = cairo_ft_scaled_font_lock_face(scaled)) {
    // FreeType's descender is normally negative, so subtracting it adds its depth. With an
    // ascender of 1900, a descender of -500 and 2048 units per em, the height is 2400, em is 0.853
    // and ascent 0.792: text of size 12 is set at 10.24 with its baseline 9.5 below the top.
    // Without usable metrics the defaults of FaceSet stay.
    const double height = static_cast<double>(ft->ascender) - ft->descender;
    if (height > 0 && ft->units_per_EM > 0) {
      set.em = ft->units_per_EM / height;
      set.ascent = ft->ascender / height;
    }
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  cairo_scaled_font_destroy(scaled);
  return faces_.emplace(face, set).first->second;
}

void CairoCanvas::set_colour(ImU32 colour) {
  cairo_set_source_rgba(cr_, channel(colour, IM_COL32_R_SHIFT), channel(colour, IM_COL32_G_SHIFT),
                        channel(colour, IM_COL32_B_SHIFT), channel(colour, IM_COL32_A_SHIFT));
}

void CairoCanvas::text(ImVec2 pos, Face face, float size, ImU32 colour, std::string_view text) {
  if (text.empty() || size <= 0) return;
  const FaceSet& set = face_set(face);
  const std::string shown = shown_text(text);
  if (shown.empty()) return;
  set_colour(colour);
  cairo_set_font_face(cr_, set.face);
  cairo_set_font_size(cr_, size * set.em);
  // `pos` is the top left of the line, while cairo places text by its baseline.
  cairo_move_to(cr_, pos.x, pos.y + size * set.ascent);
  cairo_show_text(cr_, shown.c_str());
}

void CairoCanvas::rounded_box(ImVec2 min, ImVec2 max, float rounding) {
  const double w = max.x - min.x, h = max.y - min.y;
  // At most half the shorter side, so that the corners do not overlap: a box of 100 by 20 with a
  // rounding of 15 gets 10.
  const double r = std::clamp(static_cast<double>(rounding), 0.0, std::min(w, h) / 2);
  if (r <= 0) {
    cairo_rectangle(cr_, min.x, min.y, w, h);
    return;
  }
  // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
  // arcs run clockwise from the top right corner; cairo joins them with the straight sides, and
  // closing the path adds the top one.
  cairo_new_sub_path(cr_);
  cairo_arc(cr_, max.x - r, min.y + r, r, -M_PI / 2, 0);
  cairo_arc(cr_, max.x - r, max.y - r, r, 0, M_PI / 2);
  cairo_arc(cr_, min.x + r, max.y - r, r, M_PI / 2, M_PI);
  cairo_arc(cr_, min.x + r, min.y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr_);
}

void CairoCanvas::fill_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding) {
  if (max.x <= min.x || max.y <= min.y) return;
  set_colour(colour);
  rounded_box(min, max, rounding);
  cairo_fill(cr_);
}

void CairoCanvas::stroke_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness) {
  if (max.x <= min.x || max.y <= min.y) return;
  set_colour(colour);
  cairo_set_line_width(cr_, thickness);
  // ImGui strokes half a pixel inside the box.
  const float in = 0.5f;
  rounded_box(ImVec2(min.x + in, min.y + in), ImVec2(max.x - in, max.y - in), rounding);
  cairo_stroke(cr_);
}

void CairoCanvas::line(ImVec2 from, ImVec2 to, ImU32 colour, float thickness) {
  set_colour(colour);
  cairo_set_line_width(cr_, thickness);
  cairo_move_to(cr_, from.x, from.y);
  cairo_line_to(cr_, to.x, to.y);
  cairo_stroke(cr_);
}

void CairoCanvas::picture(ImVec2 min, ImVec2 max, std::uintptr_t texture) {
  cairo_surface_t* surface = pictures_ ? pictures_(texture) : nullptr;
  if (!surface) return;
  const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
  // An empty picture would mean a division by zero in the scale below.
  if (w <= 0 || h <= 0 || max.x <= min.x || max.y <= min.y) return;
  cairo_save(cr_);
  // The clip is set in page coordinates, so it comes before the translation and scale. These map
  // surface pixels to the box: 200 pixels across a box 100 points wide give a factor of 0.5.
  cairo_rectangle(cr_, min.x, min.y, max.x - min.x, max.y - min.y);
  cairo_clip(cr_);
  cairo_translate(cr_, min.x, min.y);
  cairo_scale(cr_, (max.x - min.x) / w, (max.y - min.y) / h);
  cairo_set_source_surface(cr_, surface, 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
}

void CairoCanvas::push_clip(ImVec2 min, ImVec2 max) {
  cairo_save(cr_);
  // An inverted box becomes an empty clip that hides everything; a negative width would still
  // enclose an area. The state is saved in either case, so pop_clip has its match.
  cairo_rectangle(cr_, min.x, min.y, std::max(0.0f, max.x - min.x), std::max(0.0f, max.y - min.y));
  cairo_clip(cr_);
}

// Restores the whole cairo state, so colour, font and line width set since push_clip are undone as
// well.
void CairoCanvas::pop_clip() { cairo_restore(cr_); }

void CairoCanvas::link(ImVec2 min, ImVec2 max, std::string_view url) {
  if (!linkable(url) || max.x <= min.x || max.y <= min.y) return;
  const std::string attributes = link_attributes(min.x, min.y, max.x - min.x, max.y - min.y, url);
  // The tag encloses no drawing: its rect attribute says where the link lies.
  cairo_tag_begin(cr_, CAIRO_TAG_LINK, attributes.c_str());
  cairo_tag_end(cr_, CAIRO_TAG_LINK);
}

bool linkable(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0 || !utf8::is_valid(url)) return false;
  // The scheme starts with a letter; digits, '+', '-' and '.' may follow. "mailto:x" passes, while
  // "1a:x" and "#part" do not.
  for (std::size_t i = 0; i < colon; ++i) {
    const char c = url[i];
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !(i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'))) return false;
  }
  for (char c : url)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

std::string link_attributes(double x, double y, double width, double height, std::string_view url) {
  // Numbers with a point whatever the locale's decimal sign.
  std::string s = "rect=[";
  for (double v : {x, y, width, height}) {
    char number[32];
    const auto end = std::to_chars(number, number + sizeof number, v, std::chars_format::fixed, 2).ptr;
    s.append(number, end);
    s.push_back(' ');
  }
  // Overwrites the last number's trailing space: 72, 100.5, 200 and 12 give "rect=[72.00 100.50
  // 200.00 12.00]".
  s.back() = ']';
  s += " uri='";
  for (char c : url) {
    // A bare quote would end the uri value early.
    if (c == '\'' || c == '\\') s.push_back('\\');
    s.push_back(c);
  }
  s.push_back('\'');
  return s;
}

}  // namespace tl::pages
