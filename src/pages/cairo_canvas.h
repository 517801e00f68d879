#pragma once
// The preview's strokes on a cairo surface: pages of a PDF or of a print.
// Text is set with the interface's faces (the same files, through cairo's
// FreeType backend), unhinted, so that it lines up with text measured with
// outline advances (look/outline_advances.h); it stays text in a PDF,
// selectable and searchable, with the faces embedded as subsets.
#include <cairo.h>

#include <functional>
#include <map>

#include "preview/layout/canvas.h"

namespace tl::pages {

class CairoCanvas final : public preview::Canvas {
 public:
  // A picture's surface for its texture id, or null (nothing is drawn).
  using PictureSurface = std::function<cairo_surface_t*(std::uintptr_t texture)>;

  explicit CairoCanvas(cairo_t* cr, PictureSurface pictures = {});
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  void text(ImVec2 pos, Face face, float size, ImU32 colour, std::string_view text) override;
  void fill_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding = 0) override;
  void stroke_rect(ImVec2 min, ImVec2 max, ImU32 colour, float rounding, float thickness) override;
  void line(ImVec2 from, ImVec2 to, ImU32 colour, float thickness) override;
  void picture(ImVec2 min, ImVec2 max, std::uintptr_t texture) override;
  void push_clip(ImVec2 min, ImVec2 max) override;
  void pop_clip() override;
  void link(ImVec2 min, ImVec2 max, std::string_view url) override;
  void math_box(ImVec2 origin, const math::MathBox& box, ImU32 colour) override;

 private:
  struct FaceSet {
    cairo_font_face_t* face = nullptr;
    double em = 1;      // the font size to ask cairo for, per point of ImGui's size
    double ascent = 0.8;  // from the top of a line of text to its baseline, per point
  };
  const FaceSet& face_set(Face face);
  void set_colour(ImU32 colour);
  void rounded_box(ImVec2 min, ImVec2 max, float rounding);

  cairo_t* cr_;
  PictureSurface pictures_;
  std::map<Face, FaceSet> faces_;
  // The math font the formulas were set in, opened on the first formula;
  // null when there is none (formulas are then left out).
  cairo_font_face_t* math_face_ = nullptr;
  bool math_face_looked_for_ = false;
};

// True for a destination a page may link to: an absolute address with a
// scheme (relative paths and "#" places lead nowhere outside the editor).
bool linkable(std::string_view url);

// The attributes of a link tag to `url` over a box, quoted as cairo reads them.
std::string link_attributes(double x, double y, double width, double height, std::string_view url);

}  // namespace tl::pages
