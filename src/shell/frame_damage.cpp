/*
 * Reduces a frame's triangles to a grid of tile hashes and compares two grids to find the
 * rectangles to redraw. take() folds each visible triangle into the tiles its clipped bounding box
 * reaches, changed_since() turns differing tiles into spans along each row, and merge_rects()
 * joins those into a short list. Tile indexes depend on the column count, so grids are compared
 * tile by tile only when their sizes match.
 */
#include "shell/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "imgui.h"

namespace tl {
namespace {

constexpr std::uint64_t kPrime = 0x100000001b3ull;

// The result depends on the order in which words are folded in, which is how drawing order enters
// a tile's hash.
std::uint64_t mix(std::uint64_t h, std::uint64_t word) { return (h ^ word) * kPrime; }

// Floats are compared by representation: 0.0 and -0.0 differ, which costs at most a needless
// redraw. The upper 32 bits stay zero, leaving room for a second float.
std::uint64_t bits(float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

std::uint64_t vertex_hash(const ImDrawVert& v) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  h = mix(h, bits(v.pos.x) | bits(v.pos.y) << 32);
  h = mix(h, bits(v.uv.x) | bits(v.uv.y) << 32);
  return mix(h, v.col);
}

long long area(const DamageRect& r) { return static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); }

DamageRect unite(const DamageRect& a, const DamageRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// The comparisons include equality, so rectangles that share only an edge count as touching: {0,
// 0, 64, 16} and {0, 16, 64, 32} join into one.
bool touch(const DamageRect& a, const DamageRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

void FrameSignature::take(const ImDrawData& data, int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounded up so that a partial tile at the edge is covered: a width of 100 gives 163 / 64 = 2
  // columns.
  columns_ = (width_ + kTileWidth - 1) / kTileWidth;
  rows_ = (height_ + kTileHeight - 1) / kTileHeight;
  tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), 0);
  if (!valid()) return;
  const float sx = data.FramebufferScale.x, sy = data.FramebufferScale.y;
  const ImVec2 off = data.DisplayPos;
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* list = data.CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount == 0) continue;
      // The clip rectangle in pixels, clamped to the drawable.
      const float cx0 = std::max(0.0f, (cmd.ClipRect.x - off.x) * sx);
      const float cy0 = std::max(0.0f, (cmd.ClipRect.y - off.y) * sy);
      const float cx1 = std::min(static_cast<float>(width_), (cmd.ClipRect.z - off.x) * sx);
      const float cy1 = std::min(static_cast<float>(height_), (cmd.ClipRect.w - off.y) * sy);
      if (cx1 <= cx0 || cy1 <= cy0) continue;  // draws nothing
      // The texture and clip seed the hash of every triangle in the command, so a change in either
      // marks the tiles even when the vertices stay the same.
      std::uint64_t state = mix(mix(0x9e3779b97f4a7c15ull, reinterpret_cast<std::uintptr_t>(cmd.TextureId)),
                                bits(cx0) | bits(cy0) << 32);
      state = mix(state, bits(cx1) | bits(cy1) << 32);
      for (unsigned int e = 0; e + 2 < cmd.ElemCount; e += 3) {
        const ImDrawVert* v[3];
        std::uint64_t h = state;
        float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
        for (int k = 0; k < 3; ++k) {
          v[k] = &vertices[cmd.VtxOffset + indices[cmd.IdxOffset + e + k]];
          h = mix(h, vertex_hash(*v[k]));
          x0 = std::min(x0, v[k]->pos.x);
          x1 = std::max(x1, v[k]->pos.x);
          y0 = std::min(y0, v[k]->pos.y);
          y1 = std::max(y1, v[k]->pos.y);
        }
        // The pixels the triangle may touch, inside its clip rectangle; a
        // pixel more on each side for antialiased edges.
        x0 = std::max(cx0, (x0 - off.x) * sx - 1);
        y0 = std::max(cy0, (y0 - off.y) * sy - 1);
        x1 = std::min(cx1, (x1 - off.x) * sx + 1);
        y1 = std::min(cy1, (y1 - off.y) * sy + 1);
        // A triangle wholly outside its clip ends up with an empty box and enters no tile, so
        // changes to hidden content cause no redraw.
        if (x1 <= x0 || y1 <= y0) continue;
        // x1 may equal the width, one past the last column: at 128 pixels there are 2 columns, but
        // 128 / 64 = 2, so the index is held to 1.
        const int c0 = static_cast<int>(x0) / kTileWidth, c1 = std::min(columns_ - 1, static_cast<int>(x1) / kTileWidth);
        const int r0 = static_cast<int>(y0) / kTileHeight, r1 = std::min(rows_ - 1, static_cast<int>(y1) / kTileHeight);
        for (int r = r0; r <= r1; ++r)
          for (int c = c0; c <= c1; ++c) {
            std::uint64_t& tile = tiles_[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) +
                                         static_cast<std::size_t>(c)];
            // Folding onto the tile's current value makes it depend on all its triangles so far; a
            // tile nothing touches stays 0.
            tile = mix(tile + 1, h);
          }
      }
    }
  }
}

std::vector<DamageRect> FrameSignature::changed_since(const FrameSignature& before, std::size_t max_rects) const {
  std::vector<DamageRect> spans;
  if (!same_size(before) || !valid()) {
    if (valid()) spans.push_back({0, 0, width_, height_});
    return spans;
  }
  // Runs of changed tiles in each row of tiles, then runs merged downward.
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_;) {
      const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
      if (tiles_[at] == before.tiles_[at]) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < columns_ && tiles_[at + static_cast<std::size_t>(end - c)] !=
                                   before.tiles_[at + static_cast<std::size_t>(end - c)])
        ++end;
      // Tiles 1 and 2 of row 2 give {64, 32, 192, 48}; in a drawable 150 pixels wide, x1 is cut to
      // 150.
      spans.push_back({c * kTileWidth, r * kTileHeight, std::min(width_, end * kTileWidth),
                       std::min(height_, (r + 1) * kTileHeight)});
      c = end;
    }
  }
  // Scattered changes all over (a scroll, a new theme): one rectangle.
  constexpr std::size_t kMaxSpans = 64;
  // merge_rects compares pairs afresh after each join, so its cost climbs steeply with the number
  // of spans; past the limit their bounding box is used instead.
  if (spans.size() > kMaxSpans) {
    DamageRect all = spans.front();
    for (const DamageRect& r : spans) all = unite(all, r);
    return {all};
  }
  return merge_rects(std::move(spans), max_rects);
}

std::vector<DamageRect> merge_rects(std::vector<DamageRect> rects, std::size_t max_rects) {
  // With a limit of 0, the reduction below would look for a second rectangle when only one is
  // left.
  max_rects = std::max<std::size_t>(max_rects, 1);
  // Touching rectangles become one while any touch.
  for (bool merged = true; merged;) {
    // A union can reach rectangles that neither of its parts touched, so the scan starts over
    // after each join. Every join removes one rectangle, so the loop ends.
    merged = false;
    for (std::size_t i = 0; i < rects.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (touch(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  while (rects.size() > max_rects) {
    std::size_t best_i = 0, best_j = 1;
    long long best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // The extra area a union would redraw: {0, 0, 64, 16} and {128, 0, 192, 16} unite to 3072
        // pixels, 1024 more than the two hold.
        const long long waste = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (best < 0 || waste < best) {
          best = waste;
          best_i = i;
          best_j = j;
        }
      }
    rects[best_i] = unite(rects[best_i], rects[best_j]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
  return rects;
}

}  // namespace tl
