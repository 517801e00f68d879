#pragma once
// Glyphs for the characters ImGui's fonts cannot hold. Debian's ImGui keeps
// characters in 16 bits, so anything beyond U+FFFF (emoji, mathematical
// letters, historic scripts) would be drawn as U+FFFD. This table rasterises
// such characters itself: each (character, pixel size) in use gets a
// rectangle reserved in the font atlas before it is built, and its pixels
// painted there after, so it is drawn from the same texture as the text
// around it, in the text's colour.
//
// A glyph's advance is known as soon as it is first asked for (FreeType
// answers without the atlas), so a row measures its final width at once; its
// pixels reach the atlas with the next bake, between frames.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct ImFontAtlas;

namespace tl {

struct ExtraGlyph {
  float advance = 0;       // pixels at the table's size
  bool box = false;        // no face has it, or the table is full: drawn as an outlined box
  bool in_atlas = false;   // its pixels are in the atlas (false until the next bake)
  // The quad from the pen position, y from the baseline (down is positive),
  // and where its pixels are in the atlas.
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
};

class GlyphTable {
 public:
  // A document of many distinct characters must not grow the atlas without
  // bound: past this many glyphs, or this many atlas pixels, characters are
  // drawn as boxes. (Nothing is evicted: a glyph's width never changes once
  // a row has been measured with it.)
  static constexpr std::size_t kMaxGlyphs = 2048;
  static constexpr std::size_t kMaxPixels = 1024 * 1024;

  GlyphTable();
  ~GlyphTable();
  GlyphTable(const GlyphTable&) = delete;
  GlyphTable& operator=(const GlyphTable&) = delete;

  // The face the window's text is set in. ImGui sizes a face so that its
  // ascender to descender spans the pixel size; glyphs from other faces are
  // set at that face's em so that they look as large as the text around them.
  // The face is read when the first glyph is asked for, not before.
  void set_reference_face(const std::string& path, int index);

  // The glyph of `cp` at `pixel_size`, added on first use.
  const ExtraGlyph& glyph(int pixel_size, char32_t cp);

  // A glyph of a formula: glyph `index` of the mathematics font at `path`
  // with an em of `pixel_size` pixels (formulas place glyphs, not
  // characters: a delimiter's larger forms have no character of their own).
  // The quad is from the glyph's origin on its baseline.
  const ExtraGlyph& math_glyph(const std::string& path, int pixel_size, std::uint32_t index);

  // True when glyphs wait for a place in the atlas.
  bool needs_bake() const { return waiting_; }

  // Reserves the glyphs' rectangles in an atlas about to be built, then
  // paints them once it is built (before its input data is cleared).
  void reserve(ImFontAtlas* atlas);
  void paint(ImFontAtlas* atlas);

  std::size_t glyph_count() const { return entries_.size(); }
  // Atlas pixels the glyphs take (for the atlas's budget).
  std::size_t pixel_area() const { return area_; }

 private:
  struct OpenFace;  // a FreeType face read from a file
  struct Entry {
    ExtraGlyph glyph;
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // one byte a pixel, row after row
    int rect = -1;                      // the atlas's custom rectangle, while reserved
  };
  OpenFace* face_for(char32_t cp);
  void read_reference();
  Entry rasterise(OpenFace& face, int pixel_size, char32_t cp);
  const ExtraGlyph& keep(std::pair<int, char32_t> key, Entry e, int pixel_size);
  static Entry box_entry(int pixel_size);

  struct Library;
  std::unique_ptr<Library> library_;
  std::map<std::string, std::unique_ptr<OpenFace>> faces_;  // by file and index
  std::map<char32_t, OpenFace*> face_of_;                   // fontconfig's answers; null: none
  std::unique_ptr<OpenFace> math_face_;                     // the formulas' font, once asked for
  std::string math_path_;
  std::map<std::pair<int, char32_t>, Entry> entries_;
  std::map<int, ExtraGlyph> boxes_;  // past the cap, by size
  std::string reference_path_;
  int reference_index_ = 0;
  bool reference_read_ = false;
  float em_per_pixel_ = 0.859f;  // the em over the ascender to descender (DejaVu's until read)
  std::size_t area_ = 0;
  bool waiting_ = false;
};

}  // namespace tl
