#pragma once
// What an expression's match is replaced by: the replacement as typed, with
// $0…$99, ${number}, ${name} and $$ filled in from the match's groups. A
// group that took no part in the match, or that the expression does not
// have, is filled in as nothing; a "$" that starts none of these stays.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace tl::search {

struct MatchGroups {
  std::uint32_t count = 0;  // groups the expression has, the whole match (0) included
  // The text of group n < count (empty when it took no part).
  std::function<std::string_view(std::uint32_t n)> group;
  // The number of a named group, or below zero when there is none.
  std::function<int(const std::string& name)> number_of;
};

// Appends the filled-in `replacement` to `out`.
void fill_in_template(std::string_view replacement, const MatchGroups& groups, std::string& out);

}  // namespace tl::search
