/*
 * Turns runs that store only a begin into stretches with both ends, clipped to the range asked
 * for. A run ends where the next one begins, or at `to` for the last, so both the search and the
 * walk need the runs in ascending order.
 */
#include "document/source_style.h"

#include <algorithm>
#include <vector>

namespace tl {

void append_stretches(std::span<const StyleRun> runs, std::size_t size, std::size_t from, std::size_t to,
                      std::ptrdiff_t shift, std::vector<StyledStretch>& out) {
  to = std::min(to, size);
  if (runs.empty() || from >= to) return;
  // The last run starting at or before `from`.
  auto it = std::upper_bound(runs.begin(), runs.end(), from,
                             [](std::size_t at, const StyleRun& r) { return at < r.begin; });
  // With runs at 0, 10 and 30 and `from` 15, the search lands on 30 and this step goes back to 10,
  // the run covering `from`.
  if (it != runs.begin()) --it;
  for (; it != runs.end() && it->begin < to; ++it) {
    const std::size_t end = it + 1 != runs.end() ? std::min<std::size_t>(it[1].begin, to) : to;
    const std::size_t begin = std::max<std::size_t>(it->begin, from);
    if (end <= begin) continue;
    out.push_back({static_cast<std::size_t>(static_cast<std::ptrdiff_t>(begin) + shift),
                   static_cast<std::size_t>(static_cast<std::ptrdiff_t>(end) + shift), it->style});
  }
}

}  // namespace tl
