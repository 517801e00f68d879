/*
 * Expands a replacement in one left-to-right scan; text taken from a group is not scanned again,
 * so a "$" inside it stays as it is.
 */
#include "search/replacement_template.h"

#include <algorithm>

namespace tl::search {

void fill_in_template(std::string_view replacement, const MatchGroups& groups, std::string& out) {
  // Numbers past the last group become empty here, since `groups.group` requires n < count.
  const auto group = [&](std::uint32_t n) -> std::string_view { return n < groups.count ? groups.group(n) : std::string_view{}; };
  for (std::size_t i = 0; i < replacement.size(); ++i) {
    const char c = replacement[i];
    if (c != '$' || i + 1 == replacement.size()) {
      out += c;
      continue;
    }
    const char next = replacement[i + 1];
    if (next == '$') {
      out += '$';
      ++i;
    } else if (next >= '0' && next <= '9') {
      // A second digit belongs to the number only when there is such a group.
      std::uint32_t n = static_cast<std::uint32_t>(next - '0');
      ++i;
      // With a count of 5, "$12" gives group 1 and then a plain "2"; with 13 it gives group 12.
      if (i + 1 < replacement.size() && replacement[i + 1] >= '0' && replacement[i + 1] <= '9' &&
          n * 10 + static_cast<std::uint32_t>(replacement[i + 1] - '0') < groups.count) {
        n = n * 10 + static_cast<std::uint32_t>(replacement[++i] - '0');
      }
      out += group(n);
    } else if (next == '{') {
      const std::size_t close = replacement.find('}', i + 2);
      if (close == std::string_view::npos) {
        // Without a closing brace only the "$" is written, and the scan goes on from the "{".
        out += c;
        continue;
      }
      const std::string name(replacement.substr(i + 2, close - i - 2));
      int n = -1;
      if (!name.empty() && std::all_of(name.begin(), name.end(), [](char d) { return d >= '0' && d <= '9'; })) {
        // At most three digits reach stoi, so it cannot overflow; longer numbers fill in nothing.
        n = name.size() < 4 ? std::stoi(name) : -1;
      } else if (!name.empty()) {
        n = groups.number_of(name);
      }
      if (n >= 0) out += group(static_cast<std::uint32_t>(n));
      i = close;
    } else {
      out += c;
    }
  }
}

}  // namespace tl::search
