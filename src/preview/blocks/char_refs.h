#pragma once
// Character references of Markdown text: "&name;", "&#1234;" and "&#x1F600;".
#include <array>
#include <string_view>

namespace tl {

// Room for the UTF-8 form of one code point.
using CharRefScratch = std::array<char, 4>;

// The text a character reference stands for. `ref` is the whole reference,
// from '&' to ';'. Numeric references give their code point, except that 0,
// surrogates and values past U+10FFFF give U+FFFD; named references give the
// HTML5 text of the name. A reference that names nothing, or that is not a
// reference at all, stands for itself and is returned unchanged. The result
// points into `ref`, into static storage or into `scratch`.
std::string_view decode_char_ref(std::string_view ref, CharRefScratch& scratch);

}  // namespace tl
