#pragma once
// A document's front matter: a line "---" at the very start of the text,
// YAML lines, and a closing line "---" or "...". Read with libyaml as one
// mapping of keys to values. What cannot be read that way (not a mapping,
// broken YAML, aliases, nesting deeper than kMaxDepth, more than
// kMaxYamlBytes) is shown as it is written instead. Pure.
#include <cstddef>
#include <optional>
#include <string_view>
#include <variant>

#include "preview/blocks/block.h"

namespace tl {

struct FrontMatter {
  std::size_t end = 0;  // bytes of the text it takes, its closing line's end included
  // The table, or the block's lines as written (a listing of them).
  std::variant<FrontMatterBlock, CodeListing> shown;
};

inline constexpr std::size_t kMaxYamlBytes = 1024 * 1024;
inline constexpr unsigned kMaxDepth = 32;

// The front matter `text` starts with; nothing when it starts with none.
std::optional<FrontMatter> read_front_matter(std::string_view text);

// The mapping of a YAML text as rows; nothing when it is not one we read.
std::optional<FrontMatterBlock> read_yaml_rows(std::string_view yaml);

}  // namespace tl
