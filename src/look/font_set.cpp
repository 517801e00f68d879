#include "look/font_set.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <utility>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "document/utf8.h"
#include "imgui.h"
#include "imgui_freetype.h"
#include "look/atlas_cache.h"
#include "look/font_files.h"
#include "look/outline_advances.h"

namespace tl {
namespace {

// What Portuguese text and the interface's own typography need.
constexpr std::uint16_t kStartRanges[] = {
    0x0020, 0x007E,  // ASCII
    0x00A0, 0x00FF,  // Latin-1 (Portuguese needs nothing beyond it)
    0x2013, 0x2014,  // – —
    0x2018, 0x201D,  // ‘ ’ ‚ ‛ “ ”
    0x2022, 0x2022,  // •
    0x2026, 0x2026,  // …
    0x20AC, 0x20AC,  // €
    0x258D, 0x258D,  // ▎
    0x2610, 0x2611,  // ☐ ☑
};

// ImGui keeps per-font lookup tables as long as the highest character baked,
// so U+FFFD (for bytes and characters the atlas cannot show) costs every face
// about 0.4 MB; only the monospace faces, which draw the document in the
// editor, get it. Other faces fall back to "?".
constexpr std::uint16_t kReplacementCharacter = 0xFFFD;

// Beyond this many extra characters the atlas would grow without bound (a
// document in a large script); the rest show as the replacement glyph.
constexpr std::size_t kMaxExtraChars = 6000;

// ImGui's FreeType builder packs every glyph of every face into one texture
// 1024 wide and asserts when they need more than 32,768 rows. Each face gets
// every extra character, so a document in a large script, drawn in many
// faces and sizes, could pass that. Extra characters are baked only as far
// as an estimate of their area (a square a little larger than the face's
// size each) fits in half of it, which also keeps the texture within what
// graphics drivers take (16,384 rows); the rest show as the replacement glyph.
// The atlas's rows: what GL drivers take as a texture's height (llvmpipe's
// limit) and well under ImGui's packer's own (32768), whose overflow is an
// assertion that ends the process.
constexpr int kAtlasRows = 16384;
constexpr double kPackedShare = 0.8;  // packing leaves gaps
constexpr int kAtlasWidths[] = {1024, 2048, 4096};
double atlas_area(int width) { return width * static_cast<double>(kAtlasRows) * kPackedShare; }

std::size_t start_glyph_count() {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < std::size(kStartRanges); i += 2) n += kStartRanges[i + 1] - kStartRanges[i] + 1;
  return n;
}

// The atlas area one face at `pixels` takes with the start ranges and U+FFFD.
double start_area(int pixels) { return (static_cast<double>(start_glyph_count()) + 1) * (pixels + 2.0) * (pixels + 2.0); }

// How many extra characters every face in `sizes` can hold in `free_area`.
std::size_t extra_chars_that_fit(const std::vector<int>& sizes, double free_area) {
  double per_char = 0;
  for (int size : sizes) per_char += (size + 2.0) * (size + 2.0);
  if (per_char <= 0) return static_cast<std::size_t>(-1);
  const double glyphs = free_area / per_char;
  return glyphs > 0 ? static_cast<std::size_t>(glyphs) : 0;
}

bool in_start_ranges(char32_t cp) {
  for (std::size_t i = 0; i + 1 < std::size(kStartRanges); i += 2)
    if (cp >= kStartRanges[i] && cp <= kStartRanges[i + 1]) return true;
  return false;
}

// Font files read for one bake; ImGui copies what it needs.
struct FileCache {
  std::map<std::string, std::vector<char>> data;
  const std::vector<char>* load(const std::string& path) {
    auto it = data.find(path);
    if (it != data.end()) return &it->second;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return nullptr;
    const std::streamsize size = in.tellg();
    if (size <= 0) return nullptr;
    std::vector<char> bytes(static_cast<std::size_t>(size));
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return nullptr;
    return &data.emplace(path, std::move(bytes)).first->second;
  }
};

// Faces are baked at whole sizes; a size in between is drawn from the next
// whole size up, scaled down by less than a pixel, so the heading sizes
// (18.5, 16.5, 15.5) and the code sizes (13.5, 14.5) need no faces of their own.
int baked_size(float size) { return static_cast<int>(std::ceil(size - 0.01f)); }

// The faces and sizes the window's first frame draws (caption 10, status bar
// 11 and 12, buttons 14, body 15, the editor's monospace 14), each from the
// nearest whole size at most a point larger. They are always baked.
const std::set<std::pair<Face, int>>& start_keys() {
  static const std::set<std::pair<Face, int>> keys = {{Face::Regular, 11}, {Face::Regular, 12}, {Face::Regular, 15},
                                                     {Face::Bold, 15},     {Face::Italic, 15},   {Face::Mono, 14}};
  return keys;
}

// Swaps everything two atlases hold, so that the one ImGui's context points
// at takes a bake made elsewhere without its address changing. Each font
// knows its atlas (for the texture it is drawn from), so the fonts are told.
void swap_atlases(ImFontAtlas& a, ImFontAtlas& b) {
  std::swap(a.Flags, b.Flags);
  std::swap(a.TexID, b.TexID);
  std::swap(a.TexDesiredWidth, b.TexDesiredWidth);
  std::swap(a.TexGlyphPadding, b.TexGlyphPadding);
  std::swap(a.Locked, b.Locked);
  std::swap(a.TexReady, b.TexReady);
  std::swap(a.TexPixelsUseColors, b.TexPixelsUseColors);
  std::swap(a.TexPixelsAlpha8, b.TexPixelsAlpha8);
  std::swap(a.TexPixelsRGBA32, b.TexPixelsRGBA32);
  std::swap(a.TexWidth, b.TexWidth);
  std::swap(a.TexHeight, b.TexHeight);
  std::swap(a.TexUvScale, b.TexUvScale);
  std::swap(a.TexUvWhitePixel, b.TexUvWhitePixel);
  a.Fonts.swap(b.Fonts);
  a.CustomRects.swap(b.CustomRects);
  a.ConfigData.swap(b.ConfigData);
  std::swap(a.TexUvLines, b.TexUvLines);
  std::swap(a.FontBuilderIO, b.FontBuilderIO);
  std::swap(a.FontBuilderFlags, b.FontBuilderFlags);
  std::swap(a.PackIdMouseCursors, b.PackIdMouseCursors);
  std::swap(a.PackIdLines, b.PackIdLines);
  for (ImFont* f : a.Fonts) f->ContainerAtlas = &a;
  for (ImFont* f : b.Fonts) f->ContainerAtlas = &b;
}

}  // namespace

// One bake: what it was asked for, and the atlas it builds. Made on the
// window's thread, built (run_bake) on that thread or another, and adopted
// back on the window's thread.
struct FontSet::Bake {
  struct Face_ {
    Key key;
    std::string path;
    int index = 0;
    float pixels = 0;
    bool mono = false;
  };
  std::vector<Face_> faces;
  // Faces covering extra characters: those known when the bake was made,
  // and those the bake finds for `lookups`, characters that no face was
  // looked up for yet. Fontconfig reads its whole configuration on its
  // first use (tens of milliseconds), so it is asked here, where a bake in
  // the background keeps that off the window's thread.
  std::vector<std::string> fallback_files;
  std::vector<char32_t> lookups;
  std::string main_file;
  // ImWchar ranges, zero-terminated; they must live until the atlas is built.
  std::vector<std::uint16_t> ranges, mono_ranges, extra_ranges;
  ImFontAtlas atlas;
  FileCache files;
  std::vector<std::pair<Key, ImFont*>> baked;
  int wave_rect = -1;
  bool any = false;
  PixelsPerPoint scale;
  // The atlas was told it owns the file bytes (run_bake) so that it would
  // not copy them; they are the file cache's, which a bake never adopted
  // (the window closed while it ran) still has to be told.
  ~Bake() {
    for (ImFontConfig& cfg : atlas.ConfigData) cfg.FontDataOwnedByAtlas = false;
  }
};

// The thread of a background bake and what it hands back.
struct FontSet::Background {
  std::unique_ptr<Bake> bake;
  std::thread thread;
  std::atomic<bool> done{false};
  ~Background() {
    if (thread.joinable()) thread.join();
  }
};

FontSet::FontSet() {
  for (const auto& [face, size] : start_keys()) wanted_.insert({face, size});
  dirty_ = true;
}

// A bake still running finishes first; nothing of it is kept.
FontSet::~FontSet() { background_.reset(); }

bool FontSet::build(ImFontAtlas* atlas, StartAtlasCache* cache) {
  atlas_ = atlas;
  if (!cache || background_) return bake_now();
  std::unique_ptr<Bake> bake = prepare_bake();
  const std::string recipe = recipe_of(*bake);
  std::optional<AtlasSnapshot> cached;
  if (cache->bytes) cached = read_atlas_cache(*cache->bytes, recipe);
  if (!cached || !restore(*bake, *cached)) {
    run_bake(*bake);
    if (cache->store)
      if (auto snapshot = snapshot_of(*bake)) cache->store(write_atlas_cache(*snapshot, recipe));
  }
  adopt(*bake);
  return bake->any;
}

namespace {

// A file as the recipe knows it: its path, size and time of change, so that
// an updated font package makes the cache stale.
std::string file_line(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return path + " missing\n";
  char line[96];
  std::snprintf(line, sizeof line, " %lld %lld.%09ld\n", static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), static_cast<long>(st.st_mtim.tv_nsec));
  return path + line;
}

void ranges_line(std::string& out, const char* name, const std::vector<std::uint16_t>& ranges) {
  out += name;
  char hex[8];
  for (std::uint16_t r : ranges) {
    std::snprintf(hex, sizeof hex, " %x", r);
    out += hex;
  }
  out += '\n';
}

}  // namespace

std::string FontSet::recipe_of(const Bake& bake) {
  const ImFontAtlas& atlas = bake.atlas;
  char line[160];
  std::snprintf(line, sizeof line, "imgui %d builder %u flags %d width %d padding %d scale %a\n", IMGUI_VERSION_NUM,
                atlas.FontBuilderFlags, atlas.Flags, atlas.TexDesiredWidth, atlas.TexGlyphPadding,
                static_cast<double>(bake.scale.value));
  std::string out = line;
  for (const Bake::Face_& f : bake.faces) {
    std::snprintf(line, sizeof line, "face %d %d index %d pixels %a mono %d ", static_cast<int>(f.key.face),
                  f.key.size, f.index, static_cast<double>(f.pixels), f.mono ? 1 : 0);
    out += line + file_line(f.path);
  }
  ranges_line(out, "ranges", bake.ranges);
  ranges_line(out, "mono", bake.mono_ranges);
  ranges_line(out, "extra", bake.extra_ranges);
  for (const std::string& path : bake.fallback_files) out += "fallback " + file_line(path);
  for (char32_t cp : bake.lookups) out += "lookup " + std::to_string(static_cast<std::uint32_t>(cp)) + '\n';
  for (const ImFontAtlasCustomRect& r : atlas.CustomRects) {
    std::snprintf(line, sizeof line, "rect %u %u\n", r.Width, r.Height);
    out += line;
  }
  return out;
}

std::optional<AtlasSnapshot> FontSet::snapshot_of(const Bake& bake) {
  const ImFontAtlas& atlas = bake.atlas;
  // Only what restore() can put back: one-channel pixels, one font per face
  // baked, no rectangle that belongs to a font.
  if (!bake.any || !atlas.TexPixelsAlpha8 || atlas.TexPixelsRGBA32 || atlas.TexWidth > kMaxAtlasWidth ||
      atlas.TexHeight > kMaxAtlasHeight || static_cast<std::size_t>(atlas.Fonts.Size) != bake.baked.size() ||
      bake.baked.size() != bake.faces.size() || static_cast<std::size_t>(atlas.CustomRects.Size) > kMaxAtlasRects)
    return std::nullopt;
  AtlasSnapshot s;
  s.width = atlas.TexWidth;
  s.height = atlas.TexHeight;
  s.uv_scale[0] = atlas.TexUvScale.x, s.uv_scale[1] = atlas.TexUvScale.y;
  s.white_uv[0] = atlas.TexUvWhitePixel.x, s.white_uv[1] = atlas.TexUvWhitePixel.y;
  for (int i = 0; i < AtlasSnapshot::kLineUvs; ++i) {
    const ImVec4& uv = atlas.TexUvLines[i];
    s.line_uvs[static_cast<std::size_t>(i) * 4 + 0] = uv.x;
    s.line_uvs[static_cast<std::size_t>(i) * 4 + 1] = uv.y;
    s.line_uvs[static_cast<std::size_t>(i) * 4 + 2] = uv.z;
    s.line_uvs[static_cast<std::size_t>(i) * 4 + 3] = uv.w;
  }
  for (const ImFontAtlasCustomRect& r : atlas.CustomRects) {
    if (r.Font || !r.IsPacked()) return std::nullopt;
    s.rects.push_back({r.Width, r.Height, r.X, r.Y});
  }
  s.cursors_rect = atlas.PackIdMouseCursors;
  s.lines_rect = atlas.PackIdLines;
  for (std::size_t i = 0; i < bake.baked.size(); ++i) {
    const auto& [key, font] = bake.baked[i];
    if (!(key == bake.faces[i].key) || font->Glyphs.Size > static_cast<int>(kMaxAtlasGlyphs)) return std::nullopt;
    AtlasFont f;
    f.face = static_cast<int>(key.face);
    f.size = key.size;
    f.font_size = font->FontSize;
    f.ascent = font->Ascent;
    f.descent = font->Descent;
    f.fallback_char = font->FallbackChar;
    f.ellipsis_char = font->EllipsisChar;
    f.dot_char = font->DotChar;
    for (const ImFontGlyph& g : font->Glyphs)
      f.glyphs.push_back({g.Codepoint, g.Visible != 0, g.Colored != 0, g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0,
                          g.U1, g.V1});
    s.fonts.push_back(std::move(f));
  }
  s.pixels.assign(atlas.TexPixelsAlpha8,
                  atlas.TexPixelsAlpha8 + static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height));
  return s;
}

bool FontSet::restore(Bake& bake, const AtlasSnapshot& s) {
  ImFontAtlas& atlas = bake.atlas;
  // The recipe matched; still, nothing is put in place unless the snapshot
  // has exactly the fonts and rectangles this bake asked for.
  if (s.fonts.size() != bake.faces.size() || s.rects.size() < static_cast<std::size_t>(atlas.CustomRects.Size) ||
      s.pixels.size() != static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) ||
      atlas.Fonts.Size != 0)
    return false;
  for (std::size_t i = 0; i < s.fonts.size(); ++i)
    if (s.fonts[i].face != static_cast<int>(bake.faces[i].key.face) || s.fonts[i].size != bake.faces[i].key.size)
      return false;
  for (int i = 0; i < atlas.CustomRects.Size; ++i)
    if (atlas.CustomRects[i].Width != s.rects[static_cast<std::size_t>(i)].width ||
        atlas.CustomRects[i].Height != s.rects[static_cast<std::size_t>(i)].height)
      return false;

  atlas.CustomRects.clear();
  for (const AtlasRect& r : s.rects) {
    ImFontAtlasCustomRect rect;
    rect.Width = r.width, rect.Height = r.height, rect.X = r.x, rect.Y = r.y;
    atlas.CustomRects.push_back(rect);
  }
  atlas.PackIdMouseCursors = s.cursors_rect;
  atlas.PackIdLines = s.lines_rect;
  atlas.TexWidth = s.width;
  atlas.TexHeight = s.height;
  atlas.TexUvScale = ImVec2(s.uv_scale[0], s.uv_scale[1]);
  atlas.TexUvWhitePixel = ImVec2(s.white_uv[0], s.white_uv[1]);
  for (int i = 0; i < AtlasSnapshot::kLineUvs; ++i) {
    const std::size_t at = static_cast<std::size_t>(i) * 4;
    atlas.TexUvLines[i] = ImVec4(s.line_uvs[at], s.line_uvs[at + 1], s.line_uvs[at + 2], s.line_uvs[at + 3]);
  }
  atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(s.pixels.size()));
  std::memcpy(atlas.TexPixelsAlpha8, s.pixels.data(), s.pixels.size());
  atlas.TexPixelsUseColors = false;
  for (std::size_t i = 0; i < s.fonts.size(); ++i) {
    const AtlasFont& f = s.fonts[i];
    ImFont* font = IM_NEW(ImFont);
    atlas.Fonts.push_back(font);
    font->ContainerAtlas = &atlas;
    font->FontSize = f.font_size;
    font->Ascent = f.ascent;
    font->Descent = f.descent;
    font->FallbackChar = f.fallback_char;
    font->EllipsisChar = f.ellipsis_char;
    font->DotChar = f.dot_char;
    font->Glyphs.reserve(static_cast<int>(f.glyphs.size()));
    for (const AtlasGlyph& g : f.glyphs) {
      ImFontGlyph glyph{};
      glyph.Codepoint = g.codepoint;
      glyph.Visible = g.visible ? 1 : 0;
      glyph.Colored = g.coloured ? 1 : 0;
      glyph.AdvanceX = g.advance;
      glyph.X0 = g.x0, glyph.Y0 = g.y0, glyph.X1 = g.x1, glyph.Y1 = g.y1;
      glyph.U0 = g.u0, glyph.V0 = g.v0, glyph.U1 = g.u1, glyph.V1 = g.v1;
      font->Glyphs.push_back(glyph);
    }
    font->DirtyLookupTables = true;
    font->BuildLookupTable();
    bake.baked.emplace_back(bake.faces[i].key, font);
  }
  atlas.TexReady = true;
  bake.any = !s.fonts.empty();
  return true;
}

void FontSet::set_pixels_per_point(PixelsPerPoint scale) {
  // Past these the atlas would either blur or outgrow what drivers take.
  scale.value = std::clamp(scale.value, 0.5f, 4.0f);
  if (scale == scale_) return;
  scale_ = scale;
  refused_.clear();
  if (scale_ != baked_scale_) dirty_ = true;
}

std::unique_ptr<FontSet::Bake> FontSet::prepare_bake() {
  auto bake = std::make_unique<Bake>();
  bake->scale = scale_;
  // What has been drawn since the last bake, and what the window always
  // needs; sizes no longer drawn (an earlier zoom) are left out.
  // The start set first, then what the window asks for now, then what it
  // drew lately, each smallest first: what does not fit the largest atlas
  // is refused (drawn from the nearest size baked) rather than overflowing it.
  auto pixels_of = [this](const Key& key) {
    return static_cast<int>(std::ceil(static_cast<float>(key.size) * scale_.value));
  };
  auto by_size = [](const Key& a, const Key& b) { return std::pair(a.size, a.face) < std::pair(b.size, b.face); };
  std::vector<Key> order;
  for (const auto& [face, size] : start_keys()) order.push_back({face, size});
  const std::size_t start_count = order.size();
  std::vector<Key> now(wanted_.begin(), wanted_.end()), lately(used_.begin(), used_.end());
  std::sort(now.begin(), now.end(), by_size);
  std::sort(lately.begin(), lately.end(), by_size);
  order.insert(order.end(), now.begin(), now.end());
  order.insert(order.end(), lately.begin(), lately.end());
  used_.clear();
  wanted_.clear();

  const double largest = atlas_area(kAtlasWidths[std::size(kAtlasWidths) - 1]);
  // The glyph table's rectangles are few and bounded (GlyphTable::kMaxPixels).
  double area = static_cast<double>(glyphs_.pixel_area()) + kWaveWidth * kWaveHeight;
  std::set<Key> keys;
  std::vector<int> pixel_sizes;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Key& key = order[i];
    if (keys.count(key)) continue;
    const double need = start_area(pixels_of(key));
    if (i >= start_count && area + need > largest) {
      refused_.insert(key);
      continue;
    }
    area += need;
    keys.insert(key);
    pixel_sizes.push_back(pixels_of(key));
  }
  int width = kAtlasWidths[std::size(kAtlasWidths) - 1];
  for (int w : kAtlasWidths)
    if (area <= atlas_area(w) * 0.75) {  // a quarter left for the extra characters
      width = w;
      break;
    }
  bake->atlas.TexDesiredWidth = width;
  const std::size_t room = extra_chars_that_fit(pixel_sizes, atlas_area(width) - area);
  for (char32_t cp : extra_chars_) {
    if (bake->extra_ranges.size() / 2 >= room) break;
    if (cp > 0xFFFF) continue;  // the atlas holds 16-bit characters only
    bake->extra_ranges.push_back(static_cast<std::uint16_t>(cp));
    bake->extra_ranges.push_back(static_cast<std::uint16_t>(cp));
  }
  bake->ranges.assign(std::begin(kStartRanges), std::end(kStartRanges));
  bake->ranges.insert(bake->ranges.end(), bake->extra_ranges.begin(), bake->extra_ranges.end());
  bake->mono_ranges = bake->ranges;
  bake->mono_ranges.insert(bake->mono_ranges.end(), {kReplacementCharacter, kReplacementCharacter, 0});
  bake->ranges.push_back(0);
  bake->extra_ranges.push_back(0);
  bake->fallback_files = fallback_files_;
  bake->lookups.assign(unresolved_chars_.begin(), unresolved_chars_.end());
  unresolved_chars_.clear();
  {
    int index = 0;
    if (const std::string* main = face_file(Face::Regular, &index)) bake->main_file = *main;
  }

  for (const Key& key : keys) {
    int index = 0;
    const std::string* path = face_file(key.face, &index);
    if (!path) continue;
    const bool mono = is_mono(key.face);
    bake->faces.push_back({key, *path, index, static_cast<float>(key.size) * scale_.value, mono});
  }

  ImFontAtlas& atlas = bake->atlas;
  atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas.FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  if (!glyphs_sized_) {  // a path and a number: the face is read only if a glyph is ever asked for
    int index = 0;
    if (const std::string* path = face_file(Face::Regular, &index)) glyphs_.set_reference_face(*path, index);
    glyphs_sized_ = true;
  }
  glyphs_.reserve(&atlas);
  bake->wave_rect = atlas.AddCustomRectRegular(kWaveWidth, kWaveHeight);
  dirty_ = false;
  return bake;
}

// Touches nothing but the bake itself, so it may run on any thread.
void FontSet::run_bake(Bake& bake) {
  for (char32_t cp : bake.lookups) {
    // The interface faces may lack the character; remember a face that has it.
    auto file = find_file_for_char(cp);
    if (file && file->path != bake.main_file &&
        std::find(bake.fallback_files.begin(), bake.fallback_files.end(), file->path) == bake.fallback_files.end())
      bake.fallback_files.push_back(file->path);
  }
  const bool merge_fallbacks = bake.extra_ranges.size() > 1;
  ImFontAtlas& atlas = bake.atlas;
  for (const Bake::Face_& face : bake.faces) {
    const std::vector<char>* bytes = bake.files.load(face.path);
    if (!bytes) continue;
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = true;  // keeps ImGui from copying the file; see adopt()
    cfg.FontNo = face.index;
    cfg.PixelSnapH = true;
    const std::uint16_t* face_ranges = face.mono ? bake.mono_ranges.data() : bake.ranges.data();
    ImFont* f = atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()),
                                           face.pixels, &cfg, reinterpret_cast<const ImWchar*>(face_ranges));
    if (!f) continue;
    bake.any = true;
    for (const std::string& path : bake.fallback_files) {
      if (!merge_fallbacks) break;
      const std::vector<char>* fb = bake.files.load(path);
      if (!fb) continue;
      ImFontConfig merge;
      merge.MergeMode = true;
      merge.FontDataOwnedByAtlas = true;
      merge.PixelSnapH = true;
      atlas.AddFontFromMemoryTTF(const_cast<char*>(fb->data()), static_cast<int>(fb->size()), face.pixels, &merge,
                                 reinterpret_cast<const ImWchar*>(bake.extra_ranges.data()));
    }
    bake.baked.emplace_back(face.key, f);
  }
  if (!bake.any) atlas.AddFontDefault();
  atlas.Build();
}

void FontSet::adopt(Bake& bake) {
  // The atlas in use takes the new content; the bake's atlas takes the old,
  // and frees it when the bake goes.
  swap_atlases(*atlas_, bake.atlas);
  baked_.clear();
  for (const auto& [key, font] : bake.baked) {
    // Widgets take their text size from the font: its size in points.
    font->Scale = static_cast<float>(key.size) / font->FontSize;
    baked_[key] = font;
  }
  baked_scale_ = bake.scale;
  fallback_files_ = bake.fallback_files;
  if (outline_advances_)
    for (const auto& [key, font] : bake.baked) use_outline_advances(*font);
  glyphs_.paint(atlas_);  // before the input data (and the rectangles) go
  paint_wave(bake.wave_rect);
  // ImGui would copy a font file for every face it is not told it owns, and
  // keep the copies for rebuilding (several megabytes at the peak). It was
  // told it owns them, so it shared the file bytes the bake read; take that
  // back before its input goes, since they belong to the bake. A rebake
  // starts from scratch anyway.
  for (ImFontConfig& cfg : atlas_->ConfigData) cfg.FontDataOwnedByAtlas = false;
  atlas_->ClearInputData();
  for (ImFontConfig& cfg : bake.atlas.ConfigData) cfg.FontDataOwnedByAtlas = false;
  bake.atlas.ClearInputData();
}

bool FontSet::bake_now() {
  if (background_) {  // the running bake first: its requests are older
    if (background_->thread.joinable()) background_->thread.join();
    adopt(*background_->bake);
    background_.reset();
  }
  std::unique_ptr<Bake> bake = prepare_bake();
  run_bake(*bake);
  adopt(*bake);
  return bake->any;
}

void FontSet::start_background_rebuild(std::function<void()> done) {
  if (!atlas_ || background_ || !(dirty_ || glyphs_.needs_bake())) return;
  auto background = std::make_unique<Background>();
  background->bake = prepare_bake();
  Background* b = background.get();
  b->thread = std::thread([b, done = std::move(done)] {
    run_bake(*b->bake);
    b->done.store(true, std::memory_order_release);
    if (done) done();
  });
  background_ = std::move(background);
}

bool FontSet::adopt_background_rebuild() {
  if (!background_ || !background_->done.load(std::memory_order_acquire)) return false;
  background_->thread.join();
  adopt(*background_->bake);
  background_.reset();
  return true;
}

bool FontSet::background_rebuild_running() const { return background_ != nullptr; }

const std::string* FontSet::face_file(Face face, int* index) {
  auto it = face_files_.find(face);
  if (it == face_files_.end()) {
    auto file = find_face_file(face);
    it = face_files_.emplace(face, file ? std::pair{file->path, file->index} : std::pair{std::string(), 0}).first;
  }
  *index = it->second.second;
  return it->second.first.empty() ? nullptr : &it->second.first;
}

ImFont* FontSet::nearest(Face face, float size) const {
  ImFont* best = nullptr;
  float best_diff = 1e9f;
  // A monospace face not baked yet draws as the monospace face: the rows
  // are measured in its advances.
  for (Face f : {face, is_mono(face) ? Face::Mono : Face::Regular, Face::Regular}) {
    for (const auto& [key, font] : baked_) {
      if (key.face != f) continue;
      float diff = std::fabs(static_cast<float>(key.size) - size);
      if (diff < best_diff) best = font, best_diff = diff;
    }
    if (best) return best;
  }
  return atlas_ && !atlas_->Fonts.empty() ? atlas_->Fonts[0] : nullptr;
}

ImFont* FontSet::font(Face face, float size) {
  Key key{face, baked_size(size)};
  for (int larger = key.size; static_cast<float>(larger) <= size + 1.0f; ++larger)
    if (auto it = baked_.find({face, larger}); it != baked_.end()) {
      used_.insert(it->first);
      return it->second;
    }
  // A size the atlas had no room for stays refused while nothing else new
  // is asked for; a new one means the view changed, and all get a new try.
  if (refused_.count(key)) return nearest(face, size);
  if (wanted_.insert(key).second) {
    dirty_ = true;
    refused_.clear();
  }
  return nearest(face, size);
}

void FontSet::push(Face face, float size) {
  ImFont* f = font(face, size);
  // ImGui takes the widget text size from the font when it is pushed.
  const float scale = f->Scale;
  f->Scale = size / f->FontSize;
  ImGui::PushFont(f);
  f->Scale = scale;
}

void FontSet::pop() { ImGui::PopFont(); }

void FontSet::require(char32_t cp) {
  if (cp < 0x20 || in_start_ranges(cp) || cp > 0xFFFF) return;
  if (extra_chars_.size() >= kMaxExtraChars || extra_chars_.count(cp)) return;
  extra_chars_.insert(cp);
  unresolved_chars_.insert(cp);  // its face is looked up by the next bake
  dirty_ = true;
}

void FontSet::require(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    require(utf8::decode(text, i));
  }
}

void FontSet::paint_wave(int rect_index) {
  wave_.reset();
  const ImFontAtlasCustomRect* r = rect_index >= 0 ? atlas_->GetCustomRectByIndex(rect_index) : nullptr;
  unsigned char* texture = atlas_->TexPixelsAlpha8;
  if (!r || !texture || !r->IsPacked() || r->X + kWaveWidth > atlas_->TexWidth || r->Y + kWaveHeight > atlas_->TexHeight)
    return;
  // A zigzag two pixels up and two down, one pixel thick.
  for (int x = 0; x < kWaveWidth; ++x) {
    const int phase = x % 4;
    const int y = phase == 0 ? 2 : phase == 2 ? 0 : 1;
    for (int row = 0; row < kWaveHeight; ++row)
      texture[static_cast<std::size_t>(r->Y + row) * static_cast<std::size_t>(atlas_->TexWidth) + r->X + x] =
          row == y ? 255 : 0;
  }
  ImVec2 uv0, uv1;
  atlas_->CalcCustomRectUV(r, &uv0, &uv1);
  wave_ = WaveTile{uv0.x, uv0.y, uv1.x, uv1.y};
}

bool FontSet::rebuild() {
  if (!needs_rebuild() || !atlas_) return false;
  bake_now();
  return true;
}

std::size_t FontSet::atlas_bytes() const {
  return atlas_ ? static_cast<std::size_t>(atlas_->TexWidth) * atlas_->TexHeight : 0;
}

}  // namespace tl
