#pragma once
// The window's fonts. ImGui 1.86 bakes every face at fixed sizes into one
// atlas, and the atlas costs memory and start-up time for every glyph in it,
// so only what is used gets baked: the interface's faces at start, other
// face/size pairs and characters outside the start set when something first
// asks for them. Requests made during a frame are baked before the next one
// (rebuild()), and the frame that asked draws with the nearest font it has.
#include <cstdint>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "look/glyph_table.h"

struct ImFont;
struct ImFontAtlas;

namespace tl {

enum class Face { Regular, Bold, Italic, BoldItalic, Mono, MonoBold };

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Bakes the start set into `atlas` (the ImGui context's atlas). Returns false
  // when no font file could be found at all.
  bool build(ImFontAtlas* atlas);

  // A font to draw `face` at `size` points: a face baked at the size or up
  // to one point larger (drawn scaled down), else the pair is baked on demand
  // and until then the closest baked size of the face (or of Regular) is returned.
  // Draw with ImDrawList::AddText(font, size, ...) to get the exact size.
  ImFont* font(Face face, float size);

  // Makes `face` at `size` the current ImGui font for widgets, drawn at that
  // exact size even when it comes from a face baked up to a point larger.
  void push(Face face, float size);
  static void pop();

  // Makes sure every character of `text` can be drawn: characters that are
  // not baked yet are added before the next frame.
  void require(std::string_view utf8_text);
  void require(char32_t cp);

  // Glyphs of the characters beyond the fonts' 16-bit range (glyph_draw.h
  // draws text with them); they are baked into the atlas with the fonts.
  GlyphTable& glyphs() { return glyphs_; }
  // A stretch of a wavy underline in the atlas (kWaveWidth × kWaveHeight
  // pixels, whole waves, so stretches join end to end), for drawing many
  // underlines as a few quads each; absent until the atlas is built.
  struct WaveTile {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  static constexpr int kWaveWidth = 32, kWaveHeight = 3;
  const std::optional<WaveTile>& wave() const { return wave_; }

  // True when requests are waiting for a rebuild.
  bool needs_rebuild() const { return dirty_ || glyphs_.needs_bake(); }

  // Rebuilds the atlas with everything asked for so far. Call between frames;
  // the caller re-uploads the texture afterwards. Returns false when nothing
  // changed.
  bool rebuild();

  // Bytes held by the atlas texture (for the benchmark report).
  std::size_t atlas_bytes() const;

 private:
  struct Key {
    Face face;
    int size;  // whole points
    auto operator<=>(const Key&) const = default;
  };
  bool bake();
  ImFont* nearest(Face face, float size) const;
  const std::string* face_file(Face face, int* index);

  ImFontAtlas* atlas_ = nullptr;
  std::set<Key> wanted_;
  std::map<Key, ImFont*> baked_;
  std::set<char32_t> extra_chars_;        // beyond the start ranges
  std::vector<std::string> fallback_files_;  // faces covering extra characters
  std::map<Face, std::pair<std::string, int>> face_files_;  // fontconfig answers, looked up once
  void paint_wave(int rect_index);
  GlyphTable glyphs_;
  std::optional<WaveTile> wave_;
  bool glyphs_sized_ = false;  // told the face the glyphs match
  bool dirty_ = false;
};

// Sizes of the interface's text styles.
inline constexpr float kSmallSize = 12.0f;
inline constexpr float kBodySize = 15.0f;
inline constexpr float kButtonSize = 14.0f;
inline constexpr float kHeadingSize = 22.0f;
inline constexpr float kMonoSize = 14.0f;

}  // namespace tl
