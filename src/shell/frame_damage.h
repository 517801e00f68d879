#pragma once
// Which parts of the window a frame changes. The window is cut into tiles;
// each tile carries a hash of the triangles that touch it, in drawing order,
// with their texture and clip rectangle. A tile whose hash is the same as in
// the frame on screen shows the same pixels, so only the tiles whose hash
// changed need drawing and presenting. Typing a character changes a few
// tiles around the caret and the status bar's counts, not the window.
#include <cstdint>
#include <vector>

struct ImDrawData;

namespace tl {

// In pixels of the drawable, top left origin; x1 and y1 are exclusive.
struct DamageRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const DamageRect&) const = default;
};

class FrameSignature {
 public:
  static constexpr int kTileWidth = 64;
  static constexpr int kTileHeight = 16;

  // The tiles of `data`, drawn into a drawable of `width` × `height` pixels
  // (display coordinates scaled by the data's framebuffer scale).
  void take(const ImDrawData& data, int width, int height);
  bool valid() const { return width_ > 0 && height_ > 0; }
  bool same_size(const FrameSignature& other) const { return width_ == other.width_ && height_ == other.height_; }

  // The rectangles that differ from `before` (a frame of the same size),
  // merged into at most `max_rects`; empty when nothing changed.
  std::vector<DamageRect> changed_since(const FrameSignature& before, std::size_t max_rects = 8) const;

 private:
  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<std::uint64_t> tiles_;
};

// Merges rectangles that touch or overlap, then, while there are more than
// `max_rects`, the two whose union wastes the least area.
std::vector<DamageRect> merge_rects(std::vector<DamageRect> rects, std::size_t max_rects);

}  // namespace tl
