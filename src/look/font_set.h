#pragma once
// The window's fonts. ImGui 1.86 bakes every face at fixed sizes into one
// atlas, and the atlas costs memory and start-up time for every glyph in it,
// so only what is used gets baked: the interface's faces at start, other
// face/size pairs and characters outside the start set when something first
// asks for them. Requests made during a frame are baked before the next one
// (rebuild()), and the frame that asked draws with the nearest font it has.
//
// Sizes are points. Each face is baked at its size times the screen's pixels
// per point (set_pixels_per_point), and drawn scaled back to points, so that
// on a screen at 200 % a 15-point label is set from a 30-pixel face and the
// renderer's framebuffer scale puts each of its pixels on one of the screen's.
//
// A bake can run on a thread of its own (start_background_rebuild), while
// the window keeps drawing with the atlas it has; the new atlas takes the old
// one's place between two frames (adopt_background_rebuild). Only the faces
// and sizes drawn since the previous bake (and the start set) are baked
// again, so zooming through many sizes does not pile them all up.
#include <cstdint>
#include <functional>
#include <memory>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contracts/screen_units.h"
#include "look/glyph_table.h"
#include "math/formula_cache.h"

struct ImFont;
struct ImFontAtlas;

namespace tl {

// Serif is the editor's text only, when the writer asks for a face with serifs.
enum class Face { Regular, Bold, Italic, BoldItalic, Mono, MonoBold, MonoItalic, MonoBoldItalic, Serif };

constexpr bool is_mono(Face f) {
  return f == Face::Mono || f == Face::MonoBold || f == Face::MonoItalic || f == Face::MonoBoldItalic;
}
constexpr bool is_bold(Face f) {
  return f == Face::Bold || f == Face::BoldItalic || f == Face::MonoBold || f == Face::MonoBoldItalic;
}
constexpr bool is_italic(Face f) {
  return f == Face::Italic || f == Face::BoldItalic || f == Face::MonoItalic || f == Face::MonoBoldItalic;
}

struct AtlasSnapshot;

// The start atlas's cache (look/atlas_cache.h): what its file held, if
// anything, and where a freshly baked atlas goes.
struct StartAtlasCache {
  std::optional<std::string> bytes;
  std::function<void(std::string bytes)> store;
};

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // Bakes the start set into `atlas` (the ImGui context's atlas). Returns false
  // when no font file could be found at all. With a cache, an atlas it holds
  // for the same font files, faces, sizes and scale is taken instead of
  // baking; when it holds none (or a damaged one), the new bake is stored.
  bool build(ImFontAtlas* atlas, StartAtlasCache* cache = nullptr);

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
  // Formulas typeset and kept; their glyphs come from glyphs().
  math::FormulaCache& formulas() { return formulas_; }
  // Formulas shown as their TeX source in code spans instead of typeset.
  bool formulas_as_code() const { return formulas_as_code_; }
  void set_formulas_as_code(bool as_code) { formulas_as_code_ = as_code; }
  // A stretch of a wavy underline in the atlas (kWaveWidth × kWaveHeight
  // pixels, whole waves, so stretches join end to end), for drawing many
  // underlines as a few quads each; absent until the atlas is built.
  struct WaveTile {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
  };
  static constexpr int kWaveWidth = 32, kWaveHeight = 3;
  const std::optional<WaveTile>& wave() const { return wave_; }

  // True when requests are waiting for a rebuild, or a bake that will bring
  // them is running.
  bool needs_rebuild() const { return dirty_ || glyphs_.needs_bake() || background_rebuild_running(); }

  // Rebuilds the atlas with everything asked for so far. Call between frames;
  // the caller re-uploads the texture afterwards. Returns false when nothing
  // changed.
  bool rebuild();

  // The screen's pixels per point. A change asks for every face to be baked
  // again at the new pixel sizes; until then the old ones are drawn.
  void set_pixels_per_point(PixelsPerPoint scale);
  PixelsPerPoint pixels_per_point() const { return scale_; }

  // Starts baking what rebuild() would bake on a thread of its own, unless
  // nothing waits or a bake is already running; `done` is called on that
  // thread when it has finished. The atlas in use is not touched.
  void start_background_rebuild(std::function<void()> done);
  // Between frames: when a background bake has finished, puts its atlas in
  // place of the one in use and returns true (the caller re-uploads the
  // texture). Returns false at once while it is still running.
  bool adopt_background_rebuild();
  bool background_rebuild_running() const;

  // Glyphs advance by their outlines' own widths, unrounded: for text that
  // is set on pages, not drawn from the atlas. Takes effect with the next bake.
  void set_outline_advances(bool on) { outline_advances_ = on; }

  // Bytes held by the atlas texture (for the benchmark report).
  std::size_t atlas_bytes() const;

 private:
  struct Key {
    Face face;
    int size;  // whole points
    auto operator<=>(const Key&) const = default;
  };
  struct Bake;
  std::unique_ptr<Bake> prepare_bake();
  static void run_bake(Bake& bake);
  static std::string recipe_of(const Bake& bake);
  static bool restore(Bake& bake, const AtlasSnapshot& snapshot);
  static std::optional<AtlasSnapshot> snapshot_of(const Bake& bake);
  void adopt(Bake& bake);
  bool bake_now();
  ImFont* nearest(Face face, float size) const;
  const std::string* face_file(Face face, int* index);

  ImFontAtlas* atlas_ = nullptr;
  std::set<Key> wanted_;   // asked for and not baked yet
  std::set<Key> used_;     // asked for since the last bake began
  std::set<Key> refused_;  // left out of the last bake for want of room in the atlas
  std::map<Key, ImFont*> baked_;
  PixelsPerPoint scale_;
  PixelsPerPoint baked_scale_;
  struct Background;
  std::unique_ptr<Background> background_;
  std::set<char32_t> extra_chars_;        // beyond the start ranges
  std::vector<std::string> fallback_files_;  // faces covering extra characters
  std::set<char32_t> unresolved_chars_;     // extra characters no face was looked up for yet
  std::map<Face, std::pair<std::string, int>> face_files_;  // fontconfig answers, looked up once
  void paint_wave(int rect_index);
  GlyphTable glyphs_;
  math::FormulaCache formulas_;
  bool formulas_as_code_ = false;
  std::optional<WaveTile> wave_;
  bool glyphs_sized_ = false;  // told the face the glyphs match
  bool dirty_ = false;
  bool outline_advances_ = false;
};

// Sizes of the interface's text styles.
inline constexpr float kSmallSize = 12.0f;
inline constexpr float kBodySize = 15.0f;
inline constexpr float kButtonSize = 14.0f;
inline constexpr float kHeadingSize = 22.0f;
inline constexpr float kMonoSize = 14.0f;

}  // namespace tl
