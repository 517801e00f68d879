#pragma once
// File-name patterns for the file dialogs' filters.
#include <string>
#include <string_view>

namespace tl {

// The glob for files with this extension (given without the dot), matching
// it in any mix of upper and lower case, since file dialogs compare patterns
// exactly: "md" gives "*.[mM][dD]", so notas.MD is offered too. "*" stands
// for every file and gives "*". Characters with a meaning in globs are
// enclosed in brackets so that they only match themselves.
std::string extension_pattern(std::string_view extension);

}  // namespace tl
