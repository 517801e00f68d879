/*
 * Keeps one ImGui atlas with the faces, sizes and characters that have been asked for so far.
 * Asking does not rebuild anything: a missing size or character is noted, the set is marked dirty,
 * and the closest baked font serves meanwhile. rebuild() then bakes everything again from the
 * accumulated requests, so it belongs between frames, when no font pointer is in use. build() has
 * to come first, because it supplies the atlas.
 */
#include "ui/look/font_set.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>

#include "document/utf8.h"
#include "imgui.h"
#include "imgui_freetype.h"
#include "ui/look/font_files.h"

namespace tl {
namespace {

// What Portuguese text and the interface's own typography need.
constexpr std::uint16_t kStartRanges[] = {
    0x0020, 0x007E,  // ASCII
    0x00A0, 0x017F,  // Latin-1 and Latin Extended-A
    0x2013, 0x2014,  // – —
    0x2018, 0x201D,  // ‘ ’ ‚ ‛ “ ”
    0x2022, 0x2022,  // •
    0x2026, 0x2026,  // …
    0x20AC, 0x20AC,  // €
    0x258D, 0x258D,  // ▎
    0x2610, 0x2611,  // ☐ ☑
    0xFFFD, 0xFFFD,  // replacement character
};

// Beyond this many extra characters the atlas would grow without bound (a
// document in a large script); the rest show as the replacement glyph.
constexpr std::size_t kMaxExtraChars = 6000;

// Walks the table two entries at a time; both ends of a pair are inclusive.
bool in_start_ranges(char32_t cp) {
  for (std::size_t i = 0; i + 1 < std::size(kStartRanges); i += 2)
    if (cp >= kStartRanges[i] && cp <= kStartRanges[i + 1]) return true;
  return false;
}

// The returned pointers stay valid, because map nodes do not move and nothing is removed. A file
// that is empty or cannot be opened is not recorded, so a later load tries it again.
struct FileCache {
  std::map<std::string, std::vector<char>> data;
  const std::vector<char>* load(const std::string& path) {
    auto it = data.find(path);
    if (it != data.end()) return &it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return nullptr;
    return &data.emplace(path, std::move(bytes)).first->second;
  }
};

}  // namespace

FontSet::FontSet() {
  // Sizes are keyed in quarter pixels, so 11 becomes 44 and lookups compare integers instead of
  // floats.
  const float start_regular[] = {10, 11, kSmallSize, kButtonSize, kBodySize, kHeadingSize};
  for (float s : start_regular) wanted_.insert({Face::Regular, static_cast<int>(s * 4)});
  wanted_.insert({Face::Bold, static_cast<int>(kButtonSize * 4)});
  wanted_.insert({Face::Bold, static_cast<int>(kBodySize * 4)});
  wanted_.insert({Face::Mono, static_cast<int>(kMonoSize * 4)});
}

FontSet::~FontSet() = default;

bool FontSet::build(ImFontAtlas* atlas) {
  atlas_ = atlas;
  return bake();
}

bool FontSet::bake() {
  static FileCache files;  // font bytes are read once per process
  ranges_.assign(std::begin(kStartRanges), std::end(kStartRanges));
  for (char32_t cp : extra_chars_) {
    if (cp > 0xFFFF) continue;  // the atlas holds 16-bit characters only
    // Equal ends make a range of a single character.
    ranges_.push_back(static_cast<std::uint16_t>(cp));
    ranges_.push_back(static_cast<std::uint16_t>(cp));
  }
  // ImGui reads the pairs up to this zero.
  ranges_.push_back(0);
  std::vector<std::uint16_t> extra_ranges;
  for (char32_t cp : extra_chars_) {
    if (cp > 0xFFFF) continue;
    extra_ranges.push_back(static_cast<std::uint16_t>(cp));
    extra_ranges.push_back(static_cast<std::uint16_t>(cp));
  }
  extra_ranges.push_back(0);

  atlas_->Clear();
  atlas_->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas_->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  atlas_->Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
  atlas_->TexDesiredWidth = 1024;
  // Clear() has destroyed the fonts these pointers led to.
  baked_.clear();

  bool any = false;
  for (const Key& key : wanted_) {
    int index = 0;
    const std::string* path = face_file(key.face, &index);
    const std::vector<char>* bytes = path ? files.load(*path) : nullptr;
    // A face without a readable file stays out of baked_, and nearest() finds a substitute when it
    // is asked for.
    if (!bytes) continue;
    ImFontConfig cfg;
    // The bytes belong to the static cache; the atlas would otherwise free memory it does not own.
    cfg.FontDataOwnedByAtlas = false;
    cfg.FontNo = index;
    cfg.PixelSnapH = true;
    float size = key.size_q / 4.0f;
    ImFont* f = atlas_->AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()),
                                             size, &cfg, reinterpret_cast<const ImWchar*>(ranges_.data()));
    if (!f) continue;
    any = true;
    // Merging goes into the font added last, so these calls must directly follow the one for the
    // main face. Glyphs already present are kept, so the fallbacks only fill gaps, earlier files
    // first.
    for (const std::string& path : fallback_files_) {
      const std::vector<char>* fb = files.load(path);
      // A size of 1 means the list holds only its terminator and there is nothing to merge.
      if (!fb || extra_ranges.size() <= 1) continue;
      ImFontConfig merge;
      merge.MergeMode = true;
      merge.FontDataOwnedByAtlas = false;
      merge.PixelSnapH = true;
      atlas_->AddFontFromMemoryTTF(const_cast<char*>(fb->data()), static_cast<int>(fb->size()), size, &merge,
                                   reinterpret_cast<const ImWchar*>(extra_ranges.data()));
    }
    baked_[key] = f;
  }
  // Without a single loaded face ImGui's own font keeps text drawable; baked_ is then empty and
  // nearest() returns that font as the atlas's first.
  if (!any) {
    atlas_->AddFontDefault();
  }
  // The ranges must stay alive until Build(); build now so they can change later.
  atlas_->Build();
  dirty_ = false;
  return any;
}

// A failed search is remembered as an empty path, so a face is searched for once, found or not.
// The failure comes back as nullptr with index 0.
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
  // The second pass runs only if the first found nothing, so the right face at a distant size wins
  // over Regular at the exact one.
  for (Face f : {face, Face::Regular}) {
    for (const auto& [key, font] : baked_) {
      if (key.face != f) continue;
      float diff = std::fabs(key.size_q / 4.0f - size);
      if (diff < best_diff) best = font, best_diff = diff;
    }
    if (best) return best;
  }
  return atlas_ && !atlas_->Fonts.empty() ? atlas_->Fonts[0] : nullptr;
}

ImFont* FontSet::font(Face face, float size) {
  // 10.3 * 4 = 41.2 rounds to 41, so the size baked for it is 10.25.
  Key key{face, static_cast<int>(std::lround(size * 4))};
  if (auto it = baked_.find(key); it != baked_.end()) return it->second;
  // Only the first request marks the set dirty. A face that cannot be loaded stays wanted without
  // causing a rebuild each time it is used.
  if (wanted_.insert(key).second) dirty_ = true;
  return nearest(face, size);
}

void FontSet::require(char32_t cp) {
  if (cp < 0x20 || in_start_ranges(cp) || cp > 0xFFFF) return;
  if (extra_chars_.size() >= kMaxExtraChars || extra_chars_.count(cp)) return;
  extra_chars_.insert(cp);
  dirty_ = true;
  // The interface faces may lack the character; remember a face that has it.
  if (auto file = find_file_for_char(cp)) {
    int index = 0;
    const std::string* main = face_file(Face::Regular, &index);
    // Each file listed here is merged into every baked font, so the main face and files already
    // listed are left out.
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
    // decode has to move i forward, as nothing else in this branch does.
    require(utf8::decode(text, i));
  }
}

// True means the atlas was built anew, even if only the default font came out of it; ImFont
// pointers and the texture taken from it earlier are then out of date.
bool FontSet::rebuild() {
  if (!dirty_ || !atlas_) return false;
  bake();
  return true;
}

std::size_t FontSet::atlas_bytes() const {
  // Counts one byte per pixel, and 0 before build() has supplied an atlas.
  return atlas_ ? static_cast<std::size_t>(atlas_->TexWidth) * atlas_->TexHeight : 0;
}

}  // namespace tl
