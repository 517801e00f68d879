#include "look/font_set.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "document/utf8.h"
#include "imgui.h"
#include "imgui_freetype.h"
#include "look/font_files.h"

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
constexpr double kAtlasBudget = 1024.0 * 16384.0 * 0.85;  // packing leaves gaps

std::size_t start_glyph_count() {
  std::size_t n = 0;
  for (std::size_t i = 0; i + 1 < std::size(kStartRanges); i += 2) n += kStartRanges[i + 1] - kStartRanges[i] + 1;
  return n;
}

// How many extra characters every face in `sizes` can hold within the budget.
std::size_t extra_chars_that_fit(const std::vector<int>& sizes, std::size_t taken) {
  double per_char = 0;
  for (int size : sizes) per_char += (size + 2.0) * (size + 2.0);
  if (per_char <= 0) return static_cast<std::size_t>(-1);
  const double glyphs = (kAtlasBudget - static_cast<double>(taken)) / per_char - static_cast<double>(start_glyph_count()) - 1;  // and U+FFFD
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

}  // namespace

FontSet::FontSet() {
  // What the window's first frame draws (caption 10, status bar 11 and 12,
  // buttons 14, body 15, the editor's monospace 14), each from the nearest
  // whole size at most a point larger.
  for (int size : {11, 12, 15}) wanted_.insert({Face::Regular, size});
  wanted_.insert({Face::Bold, 15});
  wanted_.insert({Face::Italic, 15});
  wanted_.insert({Face::Mono, baked_size(kMonoSize)});
}

FontSet::~FontSet() = default;

bool FontSet::build(ImFontAtlas* atlas) {
  atlas_ = atlas;
  return bake();
}

bool FontSet::bake() {
  FileCache files;
  std::vector<int> sizes;
  for (const Key& key : wanted_) sizes.push_back(key.size);
  // The glyph table's rectangles are few and bounded (GlyphTable::kMaxPixels).
  const std::size_t room = extra_chars_that_fit(sizes, glyphs_.pixel_area());
  // ImWchar ranges, zero-terminated; they must live until Build() below.
  std::vector<std::uint16_t> extra_ranges;
  for (char32_t cp : extra_chars_) {
    if (extra_ranges.size() / 2 >= room) break;
    if (cp > 0xFFFF) continue;  // the atlas holds 16-bit characters only
    extra_ranges.push_back(static_cast<std::uint16_t>(cp));
    extra_ranges.push_back(static_cast<std::uint16_t>(cp));
  }
  std::vector<std::uint16_t> ranges(std::begin(kStartRanges), std::end(kStartRanges));
  ranges.insert(ranges.end(), extra_ranges.begin(), extra_ranges.end());
  std::vector<std::uint16_t> mono_ranges = ranges;
  mono_ranges.insert(mono_ranges.end(), {kReplacementCharacter, kReplacementCharacter, 0});
  ranges.push_back(0);
  extra_ranges.push_back(0);

  atlas_->Clear();
  atlas_->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas_->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  atlas_->TexDesiredWidth = 1024;
  baked_.clear();

  bool any = false;
  for (const Key& key : wanted_) {
    int index = 0;
    const std::string* path = face_file(key.face, &index);
    const std::vector<char>* bytes = path ? files.load(*path) : nullptr;
    if (!bytes) continue;
    ImFontConfig cfg;
    cfg.FontDataOwnedByAtlas = true;  // keeps ImGui from copying the file; see below
    cfg.FontNo = index;
    cfg.PixelSnapH = true;
    float size = static_cast<float>(key.size);
    const bool mono = key.face == Face::Mono || key.face == Face::MonoBold;
    const std::uint16_t* face_ranges = mono ? mono_ranges.data() : ranges.data();
    ImFont* f = atlas_->AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()),
                                             size, &cfg, reinterpret_cast<const ImWchar*>(face_ranges));
    if (!f) continue;
    any = true;
    for (const std::string& path : fallback_files_) {
      const std::vector<char>* fb = files.load(path);
      if (!fb || extra_ranges.size() <= 1) continue;
      ImFontConfig merge;
      merge.MergeMode = true;
      merge.FontDataOwnedByAtlas = true;
      merge.PixelSnapH = true;
      atlas_->AddFontFromMemoryTTF(const_cast<char*>(fb->data()), static_cast<int>(fb->size()), size, &merge,
                                   reinterpret_cast<const ImWchar*>(extra_ranges.data()));
    }
    baked_[key] = f;
  }
  if (!any) {
    atlas_->AddFontDefault();
  }
  if (!glyphs_sized_) {  // a path and a number: the face is read only if a glyph is ever asked for
    int index = 0;
    if (const std::string* path = face_file(Face::Regular, &index)) glyphs_.set_reference_face(*path, index);
    glyphs_sized_ = true;
  }
  glyphs_.reserve(atlas_);
  const int wave_rect = atlas_->AddCustomRectRegular(kWaveWidth, kWaveHeight);
  // The ranges must stay alive until Build(); build now so they can change later.
  atlas_->Build();
  glyphs_.paint(atlas_);  // before the input data (and the rectangles) go
  paint_wave(wave_rect);
  // ImGui would copy a font file for every face it is not told it owns, and
  // keep the copies for rebuilding (several megabytes at the peak). It was
  // told it owns them, so it shared the file bytes read above; take that back
  // before its input goes, since they belong to this bake. A rebake starts
  // from scratch anyway.
  for (ImFontConfig& cfg : atlas_->ConfigData) cfg.FontDataOwnedByAtlas = false;
  atlas_->ClearInputData();
  dirty_ = false;
  return any;
}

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
  for (Face f : {face, Face::Regular}) {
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
    if (auto it = baked_.find({face, larger}); it != baked_.end()) return it->second;
  if (wanted_.insert(key).second) dirty_ = true;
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
  dirty_ = true;
  // The interface faces may lack the character; remember a face that has it.
  if (auto file = find_file_for_char(cp)) {
    int index = 0;
    const std::string* main = face_file(Face::Regular, &index);
    if ((!main || *main != file->path) &&
        std::find(fallback_files_.begin(), fallback_files_.end(), file->path) == fallback_files_.end())
      fallback_files_.push_back(file->path);
  }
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
  bake();
  return true;
}

std::size_t FontSet::atlas_bytes() const {
  return atlas_ ? static_cast<std::size_t>(atlas_->TexWidth) * atlas_->TexHeight : 0;
}

}  // namespace tl
