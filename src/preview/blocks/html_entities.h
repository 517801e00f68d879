#pragma once
// The HTML5 named character references, as Markdown text may use them.
#include <optional>
#include <string_view>

namespace tl {

// The UTF-8 text that the named reference "&{name};" stands for, or nothing
// when HTML5 defines no such name. `name` excludes the '&' and the ';'; names
// are case-sensitive.
std::optional<std::string_view> lookup_entity(std::string_view name);

}  // namespace tl
