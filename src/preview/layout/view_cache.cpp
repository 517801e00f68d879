#include "preview/layout/view_cache.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace tl::preview {
namespace {

std::size_t bytes_of(const FlowLayout& layout) { return layout.fragments.capacity() * sizeof(FlowFragment); }

std::size_t bytes_of(const TableGrid& grid) {
  return (grid.widths.capacity() + grid.lefts.capacity()) * sizeof(float) + grid.row_tops.capacity() * sizeof(double);
}

}  // namespace

std::size_t ViewCache::KeyHash::operator()(const Key& k) const {
  std::size_t h = std::hash<const void*>{}(k.owner);
  return h ^ (std::hash<std::uint32_t>{}(std::bit_cast<std::uint32_t>(k.width)) + 0x9e3779b97f4a7c15ull + (h << 6) +
              (h >> 2));
}

void ViewCache::begin_frame(const ViewCacheScope& scope) {
  ++frame_;
  if (scope == scope_) return;
  entries_.clear();
  bytes_ = 0;
  scope_ = scope;
}

const FlowLayout& ViewCache::keep(const void* owner, float width, FlowLayout layout) {
  std::size_t bytes = bytes_of(layout);
  return std::get<FlowLayout>(store(Key{owner, width}, Entry{std::move(layout), bytes, frame_}).value);
}

const TableGrid& ViewCache::keep(const void* owner, float width, TableGrid grid) {
  std::size_t bytes = bytes_of(grid);
  return std::get<TableGrid>(store(Key{owner, width}, Entry{std::move(grid), bytes, frame_}).value);
}

const ViewCache::Entry& ViewCache::store(Key key, Entry entry) {
  auto [it, inserted] = entries_.try_emplace(key);
  if (!inserted) bytes_ -= it->second.bytes;
  bytes_ += entry.bytes;
  it->second = std::move(entry);
  if (bytes_ > budget_) trim();
  return it->second;  // used in this frame, so trim() kept it
}

// Drops the entries used longest ago down to three quarters of the budget,
// so that a frame that passes the budget is not followed by a trim on every
// new entry.
void ViewCache::trim() {
  std::vector<std::pair<std::uint64_t, Key>> old;
  for (const auto& [key, entry] : entries_)
    if (entry.used < frame_) old.emplace_back(entry.used, key);
  std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  const std::size_t target = budget_ / 4 * 3;
  for (const auto& [used, key] : old) {
    if (bytes_ <= target) break;
    auto it = entries_.find(key);
    bytes_ -= it->second.bytes;
    entries_.erase(it);
  }
}

}  // namespace tl::preview
