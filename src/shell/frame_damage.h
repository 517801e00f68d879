#pragma once
// Which parts of the window a frame changes. A frame keeps a copy of what
// it drew (each draw list's vertices, indices and commands); the next one
// is compared with it list by list. A list drawn exactly as before changes
// nothing. In one that differs, the triangles before the first difference
// and after the last one are drawn the same, in the same order, so only
// the stretch between them can change pixels. Inside it, runs drawn the
// same again (the rows after an edited one, moved by the glyphs it gained)
// are found by trying the nearby shifts; the triangles left over, before
// and after, are hashed into tiles of the window, each with the number of
// its stretch, and the tiles whose hashes differ are the damage. Typing a character changes a few tiles around the
// caret and the status bar's counts; the cost is a comparison of the
// frame's bytes and a hash of the triangles around the change, not of the
// whole window.
#include <cstdint>
#include <vector>

#include "imgui.h"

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
  // Each rectangle is a pass of the renderer over the frame's triangles and
  // a request of its own to the window system; two rectangles whose union
  // adds fewer pixels than this are cheaper drawn and copied as one (the
  // caret's row and the preview's beside it, the status bar's two counts).
  static constexpr long long kCheapWaste = 64 * 1024;

  // Takes what `data` draws into a drawable of `width` × `height` pixels
  // (display coordinates scaled by the data's framebuffer scale).
  void take(const ImDrawData& data, int width, int height);
  bool valid() const { return width_ > 0 && height_ > 0; }
  bool same_size(const FrameSignature& other) const { return width_ == other.width_ && height_ == other.height_; }

  // The rectangles that differ from `before` (a frame of the same size),
  // merged into at most `max_rects`; empty when nothing changed.
  std::vector<DamageRect> changed_since(const FrameSignature& before, std::size_t max_rects = 8) const;

 private:
  // A command that draws: its clip rectangle in pixels (clamped to the
  // drawable, never empty) and texture, and where its triangles start in
  // the list's stream of triangles.
  struct Command {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ImTextureID texture = nullptr;
    unsigned int idx_offset = 0, vtx_offset = 0, triangles = 0;
    std::size_t first = 0;  // its first triangle's place in the list's stream
    bool operator==(const Command& o) const {
      return x0 == o.x0 && y0 == o.y0 && x1 == o.x1 && y1 == o.y1 && texture == o.texture;
    }
  };
  struct List {
    std::vector<ImDrawVert> vertices;
    std::vector<ImDrawIdx> indices;
    std::vector<Command> commands;
    std::size_t triangles = 0;
  };
  // A position in a list's stream of triangles.
  struct Cursor {
    std::size_t command = 0;
    unsigned int triangle = 0;
  };
  static Cursor locate(const List& list, std::size_t triangle);
  static bool same_triangle(const List& a, const Cursor& ca, const List& b, const Cursor& cb);
  // Hashes `count` triangles of `list` from `from` into `tiles`; `key` tells
  // apart the lists and the stretches between triangles drawn the same.
  void hash_into(const List& list, std::uint64_t key, Cursor from, std::size_t count,
                 std::vector<std::uint64_t>& tiles) const;

  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  ImVec2 offset_{0, 0}, scale_{1, 1};
  std::vector<List> lists_;
  std::size_t list_count_ = 0;  // lists_ keeps more, to reuse their memory
};

// Merges rectangles that touch or overlap, then, while there are more than
// `max_rects` or two whose union adds at most `cheap_waste` pixels, the two
// whose union wastes the least area.
std::vector<DamageRect> merge_rects(std::vector<DamageRect> rects, std::size_t max_rects, long long cheap_waste = 0);

}  // namespace tl
