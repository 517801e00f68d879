#pragma once
// The language a listing's info string names, as the highlighter's
// definitions are called: the first word, without a leading "." or "{.",
// with the usual short names and spellings ("py", "c++", "sh", "yml") taken
// to their definition's name. Pure.
#include <optional>
#include <string>
#include <string_view>

namespace tl::highlight {

// Nothing for an info string that names no language (empty, or only marks).
// A word the table does not know comes back as written, in lower case: the
// highlighter has its own names and file extensions to try.
std::optional<std::string> listing_language(std::string_view info);

}  // namespace tl::highlight
