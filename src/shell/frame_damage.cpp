/*
 * Finds which parts of the drawable changed between two frames by comparing what ImGui was told to
 * draw, without reading pixels. take() copies the vertices, indices and visible commands of a
 * frame; changed_since() compares two such copies list by list, leaves out triangles it finds
 * drawn the same in both, and hashes the others into one value per tile and frame. Tiles whose
 * values differ become rectangles, which merge_rects() joins into a few. Both frames must have
 * been taken first, and the older copy must stay untouched during the comparison.
 */
#include "shell/frame_damage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "imgui.h"

namespace tl {
namespace {

constexpr std::uint64_t kPrime = 0x100000001b3ull;

// A step in the manner of FNV-1a, on a whole word instead of a byte. The order in which words are
// mixed changes the result.
std::uint64_t mix(std::uint64_t h, std::uint64_t word) { return (h ^ word) * kPrime; }

// The bit pattern, widened to 64 bits so that a caller can shift it by 32 and pack two floats into
// one word. 0.0 and -0.0 count as different, which costs at most a needless redraw.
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

template <typename T>
bool same_bytes(const std::vector<T>& a, const std::vector<T>& b) {
  // An empty vector's data() may be null, which memcmp must not be given.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The width is widened before the multiplication, so the product is not computed in int.
long long area(const DamageRect& r) { return static_cast<long long>(r.x1 - r.x0) * (r.y1 - r.y0); }

DamageRect unite(const DamageRect& a, const DamageRect& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Sharing an edge or a corner is enough: a rectangle ending at x 64 touches one that starts there.
bool touch(const DamageRect& a, const DamageRect& b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

}  // namespace

void FrameSignature::take(const ImDrawData& data, int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  // Rounded up, so that a partly filled last column or row has tiles too.
  columns_ = (width_ + kTileWidth - 1) / kTileWidth;
  rows_ = (height_ + kTileHeight - 1) / kTileHeight;
  offset_ = data.DisplayPos;
  scale_ = data.FramebufferScale;
  list_count_ = 0;
  if (!valid()) return;
  const float sx = scale_.x, sy = scale_.y;
  // lists_ grows but does not shrink here, so its vectors can reuse their memory in the next
  // frame. Entries from list_count_ on are left over from earlier frames and must not be read.
  if (lists_.size() < static_cast<std::size_t>(std::max(data.CmdListsCount, 0)))
    lists_.resize(static_cast<std::size_t>(data.CmdListsCount));
  for (int n = 0; n < data.CmdListsCount; ++n) {
    const ImDrawList* source = data.CmdLists[n];
    List& list = lists_[list_count_++];
    list.vertices.assign(source->VtxBuffer.Data, source->VtxBuffer.Data + source->VtxBuffer.Size);
    list.indices.assign(source->IdxBuffer.Data, source->IdxBuffer.Data + source->IdxBuffer.Size);
    list.commands.clear();
    list.triangles = 0;
    for (const ImDrawCmd& cmd : source->CmdBuffer) {
      if (cmd.UserCallback || cmd.ElemCount < 3) continue;
      // The clip rectangle in pixels, clamped to the drawable.
      Command c;
      c.x0 = std::max(0.0f, (cmd.ClipRect.x - offset_.x) * sx);
      c.y0 = std::max(0.0f, (cmd.ClipRect.y - offset_.y) * sy);
      c.x1 = std::min(static_cast<float>(width_), (cmd.ClipRect.z - offset_.x) * sx);
      c.y1 = std::min(static_cast<float>(height_), (cmd.ClipRect.w - offset_.y) * sy);
      if (c.x1 <= c.x0 || c.y1 <= c.y0) continue;  // draws nothing
      // same_triangle() and hash_into() read indices without a bounds check of their own, so a
      // command whose indices run past the list is dropped here. Vertex numbers are checked where
      // they are used.
      if (cmd.IdxOffset + cmd.ElemCount > list.indices.size()) continue;
      c.texture = cmd.TextureId;
      c.idx_offset = cmd.IdxOffset;
      c.vtx_offset = cmd.VtxOffset;
      c.triangles = cmd.ElemCount / 3;
      // The number of kept triangles before this command: commands of 10 and 4 triangles get 0 and
      // 10, and the list's total is 14. locate() needs these numbers in rising order, which holds
      // because a kept command has at least one triangle.
      c.first = list.triangles;
      list.triangles += c.triangles;
      list.commands.push_back(c);
    }
  }
}

// Finds the last command that starts at or before the triangle: with starts 0 and 10, triangle 12
// is number 2 of the second command. The triangle must be below the list's total, which is not
// checked. A list without commands gives a cursor at its end, where hash_into() stops at once.
FrameSignature::Cursor FrameSignature::locate(const List& list, std::size_t triangle) {
  const auto it = std::upper_bound(list.commands.begin(), list.commands.end(), triangle,
                                   [](std::size_t t, const Command& c) { return t < c.first; });
  if (it == list.commands.begin()) return {list.commands.size(), 0};
  const std::size_t command = static_cast<std::size_t>(it - list.commands.begin()) - 1;
  return {command, static_cast<unsigned int>(triangle - list.commands[command].first)};
}

// Vertices are compared by their bytes and not by their numbers, so a triangle whose indices
// merely shifted, because something was inserted before it, can still be the same. Both cursors
// must point at existing triangles.
bool FrameSignature::same_triangle(const List& a, const Cursor& ca, const List& b, const Cursor& cb) {
  const Command& x = a.commands[ca.command];
  const Command& y = b.commands[cb.command];
  if (!(x == y)) return false;
  const ImDrawIdx* ix = &a.indices[x.idx_offset + 3 * ca.triangle];
  const ImDrawIdx* iy = &b.indices[y.idx_offset + 3 * cb.triangle];
  for (int k = 0; k < 3; ++k) {
    const std::size_t vx = x.vtx_offset + ix[k], vy = y.vtx_offset + iy[k];
    if (vx >= a.vertices.size() || vy >= b.vertices.size()) return false;
    if (std::memcmp(&a.vertices[vx], &b.vertices[vy], sizeof(ImDrawVert)) != 0) return false;
  }
  return true;
}

// Mixes `count` triangles, from `at` on, into the tiles they may touch. A triangle's hash covers
// its texture, clip rectangle and vertices as well as `key`, so equal triangles hashed under
// different keys do not cancel out.
void FrameSignature::hash_into(const List& list, std::uint64_t key, Cursor at, std::size_t count,
                               std::vector<std::uint64_t>& tiles) const {
  const float sx = scale_.x, sy = scale_.y;
  const ImVec2 off = offset_;
  for (; count > 0 && at.command < list.commands.size(); --count) {
    const Command& cmd = list.commands[at.command];
    std::uint64_t h = mix(mix(0x9e3779b97f4a7c15ull ^ key, reinterpret_cast<std::uintptr_t>(cmd.texture)),
                          bits(cmd.x0) | bits(cmd.y0) << 32);
    h = mix(h, bits(cmd.x1) | bits(cmd.y1) << 32);
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    const ImDrawIdx* idx = &list.indices[cmd.idx_offset + 3 * at.triangle];
    bool inside = true;
    for (int k = 0; k < 3; ++k) {
      const std::size_t v = cmd.vtx_offset + idx[k];
      if (v >= list.vertices.size()) {
        inside = false;
        break;
      }
      const ImDrawVert& vert = list.vertices[v];
      h = mix(h, vertex_hash(vert));
      x0 = std::min(x0, vert.pos.x);
      x1 = std::max(x1, vert.pos.x);
      y0 = std::min(y0, vert.pos.y);
      y1 = std::max(y1, vert.pos.y);
    }
    // The cursor moves on before the tests below, since they may skip the rest of this round.
    if (++at.triangle == cmd.triangles) {
      ++at.command;
      at.triangle = 0;
    }
    if (!inside) continue;
    // The pixels the triangle may touch, inside its clip rectangle; a
    // pixel more on each side for antialiased edges.
    x0 = std::max(cmd.x0, (x0 - off.x) * sx - 1);
    y0 = std::max(cmd.y0, (y0 - off.y) * sy - 1);
    x1 = std::min(cmd.x1, (x1 - off.x) * sx + 1);
    y1 = std::min(cmd.y1, (y1 - off.y) * sy + 1);
    if (x1 <= x0 || y1 <= y0) continue;
    // x0 is not negative, as the clip rectangle was clamped, so the cast rounds down. x1 can equal
    // the drawable's width, which lies one column too far when the last tile is full; the min
    // brings it back.
    const int c0 = static_cast<int>(x0) / kTileWidth, c1 = std::min(columns_ - 1, static_cast<int>(x1) / kTileWidth);
    const int r0 = static_cast<int>(y0) / kTileHeight, r1 = std::min(rows_ - 1, static_cast<int>(y1) / kTileHeight);
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) {
        std::uint64_t& tile =
            tiles[static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c)];
        // Chained rather than summed: two overlapping triangles drawn in the opposite order give
        // the tile another value. A tile that nothing touches stays 0.
        tile = mix(tile + 1, h);
      }
  }
}

std::vector<DamageRect> FrameSignature::changed_since(const FrameSignature& before, std::size_t max_rects) const {
  std::vector<DamageRect> spans;
  // Tiles can be compared only on the same grid with the same mapping to pixels. Otherwise the
  // whole drawable is the damage, or nothing when this frame is not valid.
  if (!same_size(before) || !valid() || !(offset_.x == before.offset_.x && offset_.y == before.offset_.y) ||
      !(scale_.x == before.scale_.x && scale_.y == before.scale_.y)) {
    if (valid()) spans.push_back({0, 0, width_, height_});
    return spans;
  }
  const std::size_t tile_count = static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  // Both stay empty until a list is found that differs; the test after the loop relies on that.
  std::vector<std::uint64_t> old_tiles, new_tiles;
  const std::size_t lists = std::max(list_count_, before.list_count_);
  // Stands in for a list that one frame lacks. The other frame's triangles then have no
  // counterpart, and the tiles under a window that opened or closed come out changed.
  static const List kNone;
  for (std::size_t n = 0; n < lists; ++n) {
    const List& now = n < list_count_ ? lists_[n] : kNone;
    const List& old = n < before.list_count_ ? before.lists_[n] : kNone;
    // Drawn exactly as before: nothing to hash.
    if (now.triangles == old.triangles && now.vertices.size() == old.vertices.size() &&
        now.indices.size() == old.indices.size() && now.commands.size() == old.commands.size() &&
        std::equal(now.commands.begin(), now.commands.end(), old.commands.begin(),
                   [](const Command& a, const Command& b) {
                     return a == b && a.idx_offset == b.idx_offset && a.vtx_offset == b.vtx_offset &&
                            a.triangles == b.triangles;
                   }) &&
        same_bytes(now.indices, old.indices) && same_bytes(now.vertices, old.vertices))
      continue;
    // The triangles the same from the start, then from the end.
    Cursor a, b;
    std::size_t prefix = 0;
    const std::size_t shorter = std::min(now.triangles, old.triangles);
    while (prefix < shorter && same_triangle(now, a, old, b)) {
      ++prefix;
      if (++a.triangle == now.commands[a.command].triangles) a = {a.command + 1, 0};
      if (++b.triangle == old.commands[b.command].triangles) b = {b.command + 1, 0};
    }
    const std::size_t middle_begin = prefix;
    std::size_t suffix = 0;
    // Here both lists have a triangle left, so back() has a command to return. Prefix and suffix
    // together may not exceed the shorter list, or a triangle would be counted twice: when A A A
    // becomes A A A A, the prefix takes 3 and one triangle is left to hash.
    if (prefix < shorter) {
      Cursor ea{now.commands.size() - 1, now.commands.back().triangles - 1};
      Cursor eb{old.commands.size() - 1, old.commands.back().triangles - 1};
      while (prefix + suffix < shorter && same_triangle(now, ea, old, eb)) {
        ++suffix;
        // Must come before the step back, since the shorter list may have no triangle before this
        // one.
        if (prefix + suffix == shorter) break;
        // At a command's first triangle the decrement wraps, but the cursor is then replaced by
        // the last triangle of the command before.
        if (ea.triangle-- == 0) ea = {ea.command - 1, now.commands[ea.command - 1].triangles - 1};
        if (eb.triangle-- == 0) eb = {eb.command - 1, old.commands[eb.command - 1].triangles - 1};
      }
    }
    if (new_tiles.empty()) {
      new_tiles.assign(tile_count, 0);
      old_tiles.assign(tile_count, 0);
    }
    // Between them: runs drawn the same again, each found by trying the
    // shifts near the one the stream had so far; what lies between two runs
    // is hashed with the number of that gap, so that a triangle can only
    // match itself in the same place in the drawing order.
    const std::size_t end_now = now.triangles - suffix, end_old = old.triangles - suffix;
    std::size_t i = middle_begin, j = middle_begin;
    // The list's number sits in the upper half and the gap's count in the lower, so gaps of
    // different lists do not share a key.
    std::uint64_t gap = static_cast<std::uint64_t>(n) << 32;
    // Hashes both sides of a gap under one key, from i and j up to the given ends. The count goes
    // up even when one side is empty, which keeps the two frames' keys in step.
    auto hash_gap = [&](std::size_t i1, std::size_t j1) {
      if (i1 > i) hash_into(now, gap, locate(now, i), i1 - i, new_tiles);
      if (j1 > j) before.hash_into(old, gap, locate(old, j), j1 - j, old_tiles);
      ++gap;
    };
    constexpr std::ptrdiff_t kShifts = 8;      // triangles either way: a few glyphs
    constexpr std::size_t kLookAhead = 1024;   // triangles scanned for a run drawn the same
    // Comparisons spent looking for runs, at most: a frame that changed all
    // over (a scroll) is hashed rather than searched.
    std::size_t budget = 16 * 1024;
    // For X C Y now and B C D before, X and B differ, the search finds C at 1 in both, and X and B
    // are hashed as the first gap. C is stepped over without hashing, and Y and D form the second
    // gap.
    while (i < end_now && j < end_old) {
      if (same_triangle(now, locate(now, i), old, locate(old, j))) {
        ++i, ++j;
        continue;
      }
      std::optional<std::pair<std::size_t, std::size_t>> sync;
      for (std::size_t ni = i; ni < end_now && ni < i + kLookAhead && !sync && budget > 0; ++ni) {
        const Cursor cn = locate(now, ni);
        for (std::ptrdiff_t k = -kShifts; k <= kShifts && !sync; ++k) {
          // With i at 100 and j at 97, ni 103 and k 2 try old triangle 102. The sum is signed
          // because a shift to the left can take it below zero.
          const std::ptrdiff_t nj = static_cast<std::ptrdiff_t>(j + (ni - i)) + k;
          if (nj < static_cast<std::ptrdiff_t>(j) || nj >= static_cast<std::ptrdiff_t>(end_old)) continue;
          budget -= std::min<std::size_t>(budget, 1);
          if ((ni != i || nj != static_cast<std::ptrdiff_t>(j)) &&
              same_triangle(now, cn, old, locate(old, static_cast<std::size_t>(nj))))
            sync = std::pair{ni, static_cast<std::size_t>(nj)};
        }
      }
      if (!sync) break;
      // Has to run before i and j move, as it reads them as the start of the gap.
      hash_gap(sync->first, sync->second);
      i = sync->first;
      j = sync->second;
    }
    // Takes whatever is left when the search gave up or one side ran out; triangles added at the
    // end are thus hashed for the new frame alone.
    hash_gap(end_now, end_old);
  }
  if (new_tiles.empty()) return spans;
  // Runs of changed tiles in each row of tiles, then runs merged downward.
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < columns_;) {
      const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(c);
      if (new_tiles[at] == old_tiles[at]) {
        ++c;
        continue;
      }
      int end = c + 1;
      while (end < columns_ && new_tiles[at + static_cast<std::size_t>(end - c)] !=
                                   old_tiles[at + static_cast<std::size_t>(end - c)])
        ++end;
      spans.push_back({c * kTileWidth, r * kTileHeight, std::min(width_, end * kTileWidth),
                       std::min(height_, (r + 1) * kTileHeight)});
      c = end;
    }
  }
  // Scattered changes all over (a scroll, a new theme): one rectangle.
  constexpr std::size_t kMaxSpans = 64;
  // This also bounds the work of merge_rects(), which goes through the pairs again after each
  // join.
  if (spans.size() > kMaxSpans) {
    DamageRect all = spans.front();
    for (const DamageRect& r : spans) all = unite(all, r);
    return {all};
  }
  return merge_rects(std::move(spans), max_rects, kCheapWaste);
}

std::vector<DamageRect> merge_rects(std::vector<DamageRect> rects, std::size_t max_rects, long long cheap_waste) {
  max_rects = std::max<std::size_t>(max_rects, 1);
  // Touching rectangles become one while any touch.
  for (bool merged = true; merged;) {
    merged = false;
    // The search starts over after each join, because the larger rectangle may touch one that was
    // already passed.
    for (std::size_t i = 0; i < rects.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j)
        if (touch(rects[i], rects[j])) {
          rects[i] = unite(rects[i], rects[j]);
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          merged = true;
          break;
        }
  }
  while (rects.size() > 1) {
    std::size_t best_i = 0, best_j = 1;
    long long best = -1;
    for (std::size_t i = 0; i < rects.size(); ++i)
      for (std::size_t j = i + 1; j < rects.size(); ++j) {
        // The pixels a join would add for nothing: two 10 by 10 squares with a gap of 10 between
        // them unite to 300 pixels, of which 100 are waste.
        const long long waste = area(unite(rects[i], rects[j])) - area(rects[i]) - area(rects[j]);
        if (best < 0 || waste < best) {
          best = waste;
          best_i = i;
          best_j = j;
        }
      }
    // Joining goes on below max_rects while the best pair is cheap enough, and above it whatever
    // the waste.
    if (rects.size() <= max_rects && best > cheap_waste) break;
    rects[best_i] = unite(rects[best_i], rects[best_j]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(best_j));
  }
  return rects;
}

}  // namespace tl
