#pragma once
// The title an exported page takes from its Markdown.
#include <optional>
#include <string>
#include <string_view>

namespace tl {

// The plain text of the first heading (ATX or setext, not inside code) that
// has any: markup dropped, character references decoded, line breaks as
// spaces, white space at either end trimmed. Absent when no heading has text.
std::optional<std::string> first_heading_text(std::string_view markdown);

}  // namespace tl
