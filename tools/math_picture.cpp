// Formulas typeset by the editor's mathematics layout, drawn with FreeType
// into a greyscale picture (PGM), one formula a row: for looking at the
// layout beside another typesetter's output.
//   math_picture OUT.pgm [--size PT] [--inline] < formulas.txt   (one formula a line)
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "math/math_font.h"
#include "math/math_layout.h"

using namespace tl::math;

// Works in two passes: every formula is typeset and measured first, because the picture's size
// must be known before anything is drawn. A formula that fails is reported but does not change the
// exit status.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: math_picture SAIDA.pgm [--size PT] [--inline] < formulas.txt\n");
    return 2;
  }
  float size = 20;
  bool display = true;
  for (int k = 2; k < argc; ++k) {
    // The value is consumed with the option; as the last argument, --size has none and the size
    // stays as it was.
    if (std::strcmp(argv[k], "--size") == 0 && k + 1 < argc) size = std::stof(argv[++k]);
    if (std::strcmp(argv[k], "--inline") == 0) display = false;
  }
  const auto path = MathFont::find_default();
  if (!path) {
    std::fprintf(stderr, "math_picture: no mathematics font\n");
    return 1;
  }
  const auto font = MathFont::open(*path);
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  // The font file the layout used is opened again here, so the glyph numbers in its boxes mean the
  // same glyphs to FreeType.
  if (FT_New_Face(library, path->c_str(), 0, &face) != 0) return 1;

  std::vector<TypesetFormula> rows;
  std::string line;
  while (std::getline(std::cin, line)) rows.push_back(typeset_formula(line, display, *font, size));
  const int margin = 10;
  int width = 0, height = margin;
  for (const auto& r : rows) {
    // Two rows 30.2 wide, 24.5 and 18 high, give a width of 31 + 20 = 51 and a height of 10 + 35 +
    // 28 = 73.
    width = std::max(width, static_cast<int>(std::ceil(r.box.width)) + 2 * margin);
    height += static_cast<int>(std::ceil(r.box.ascent + r.box.descent)) + margin;
  }
  // With no input the picture is still 20 by 10, not zero wide.
  width = std::max(width, 20);
  std::vector<unsigned char> ink(static_cast<std::size_t>(width) * height, 0);
  int top = margin;
  for (const auto& r : rows) {
    const float baseline = top + r.box.ascent;
    if (!r.ok) std::fprintf(stderr, "erro: %s (byte %zu)\n", r.error.message.c_str(), r.error.position);
    for (const BoxGlyph& g : r.box.glyphs) {
      // FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: size 20
      // becomes 1280 and draws 20 pixels to the em.
      FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(g.size * 64), 72, 72);
      if (FT_Load_Glyph(face, g.glyph, FT_LOAD_RENDER) != 0) continue;
      const FT_Bitmap& b = face->glyph->bitmap;
      const int x0 = static_cast<int>(std::lround(margin + g.x)) + face->glyph->bitmap_left;
      // bitmap_top counts upwards from the baseline while picture rows count downwards, hence the
      // subtraction.
      const int y0 = static_cast<int>(std::lround(baseline + g.y)) - face->glyph->bitmap_top;
      for (unsigned yy = 0; yy < b.rows; ++yy)
        for (unsigned xx = 0; xx < b.width; ++xx) {
          const int px = x0 + static_cast<int>(xx), py = y0 + static_cast<int>(yy);
          if (px < 0 || py < 0 || px >= width || py >= height) continue;
          unsigned char& d = ink[static_cast<std::size_t>(py) * width + px];
          // Keeps the darker value, so the empty edge of one glyph's bitmap does not wipe out a
          // neighbour it overlaps.
          d = std::max(d, b.buffer[yy * b.pitch + xx]);
        }
    }
    for (const BoxRule& rule : r.box.rules) {
      const int x0 = static_cast<int>(std::floor(margin + rule.x)), x1 = static_cast<int>(std::ceil(margin + rule.x + rule.width));
      // A thin rule still gets one pixel row: from 40.2 with height 0.2 both ends come to 40, and
      // the lower is raised to 41.
      const int y0 = static_cast<int>(std::floor(baseline + rule.y)),
                y1 = std::max(y0 + 1, static_cast<int>(std::lround(baseline + rule.y + rule.height)));
      for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x) ink[static_cast<std::size_t>(y) * width + x] = 255;
    }
    // Must advance exactly as the height sum above does, or the last rows would run off the
    // picture.
    top += static_cast<int>(std::ceil(r.box.ascent + r.box.descent)) + margin;
  }
  FILE* out = std::fopen(argv[1], "wb");
  if (!out) return 1;
  std::fprintf(out, "P5\n%d %d\n255\n", width, height);
  // Drawing counted 255 as full ink, but in PGM 0 is black.
  for (unsigned char& v : ink) v = static_cast<unsigned char>(255 - v);
  std::fwrite(ink.data(), 1, ink.size(), out);
  std::fclose(out);
  return 0;
}
