#pragma once
// What drawing the preview's blocks keeps from one frame to the next: where
// the runs of each text block break into lines, and the grid of each table
// (column widths and the top of every row). Working these out is linear in
// the whole block; keeping them lets a frame cost only what shows.
//
// Entries are found by the address of what they lay out (a block in the
// preview's block list) and the width, which identify the content only while
// the block list stays the same: begin_frame() drops everything when the
// blocks were rebuilt or the font atlas changed. Memory is bounded: past the
// budget the entries used longest ago are dropped, never one used in the
// current frame (which must be laid out anyway).
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <variant>
#include <vector>

#include "preview/layout/inline_flow.h"

namespace tl::preview {

// A table's columns and rows at one width.
struct TableGrid {
  // The content of column c starts `lefts[c]` from the table's left edge and
  // is `widths[c]` wide.
  std::vector<float> widths;
  std::vector<float> lefts;
  float width = 0;  // of the whole grid, stripes included
  // Top of every grid row from the grid's top (row 0 is the header); the
  // last entry is the height of all rows.
  std::vector<double> row_tops;
};

// What the entries depend on besides their own key.
struct ViewCacheScope {
  const void* blocks = nullptr;  // the block list's storage
  std::uint64_t build = 0;       // times the block list was rebuilt
  std::uint64_t atlas = 0;       // see atlas_key()

  friend bool operator==(const ViewCacheScope&, const ViewCacheScope&) = default;
};

class ViewCache {
 public:
  // About 16 MiB of fragments and rows.
  static constexpr std::size_t kDefaultBudget = std::size_t{16} << 20;

  explicit ViewCache(std::size_t budget_bytes = kDefaultBudget) : budget_(budget_bytes) {}

  // Starts a frame; drops every entry when the scope changed.
  void begin_frame(const ViewCacheScope& scope);

  // The kept layout of `owner` at `width`, or null.
  const FlowLayout* flow(const void* owner, float width) { return find<FlowLayout>(owner, width); }
  const TableGrid* grid(const void* owner, float width) { return find<TableGrid>(owner, width); }

  // Keeps a layout and returns the kept copy, valid until the next keep or
  // begin_frame.
  const FlowLayout& keep(const void* owner, float width, FlowLayout layout);
  const TableGrid& keep(const void* owner, float width, TableGrid grid);

  std::size_t entries() const { return entries_.size(); }
  std::size_t bytes() const { return bytes_; }

 private:
  struct Key {
    const void* owner;
    float width;
    friend bool operator==(const Key&, const Key&) = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  struct Entry {
    std::variant<FlowLayout, TableGrid> value;
    std::size_t bytes = 0;
    std::uint64_t used = 0;  // frame of the last use
  };

  template <class T>
  const T* find(const void* owner, float width) {
    auto it = entries_.find(Key{owner, width});
    if (it == entries_.end()) return nullptr;
    const T* value = std::get_if<T>(&it->second.value);
    if (value) it->second.used = frame_;
    return value;
  }
  const Entry& store(Key key, Entry entry);
  void trim();

  std::size_t budget_;
  std::unordered_map<Key, Entry, KeyHash> entries_;
  std::size_t bytes_ = 0;
  std::uint64_t frame_ = 0;
  ViewCacheScope scope_;
};

}  // namespace tl::preview
