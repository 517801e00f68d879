#pragma once
// Unicode White_Space: the one list of the characters that separate words in
// the counts, stop the editor's word steps and are trimmed from labels taken
// from the document.
#include <string_view>

namespace tl {

// True for the code points with the Unicode White_Space property.
bool is_white_space(char32_t cp);

// `text` (UTF-8) without White_Space characters at either end.
std::string_view trim_white_space(std::string_view text);

}  // namespace tl
