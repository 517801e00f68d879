#pragma once
// Where the fenced listing a line of the editor's text belongs to lies, read
// from the text's colour runs (its code is on the code background) and its
// fence lines: what a listing highlighter needs to colour the lines in view
// by their language. Pure.
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "document/source_style.h"

namespace tl {

struct ListingPlace {
  std::size_t code_begin = 0;  // the line after the opening fence
  std::size_t code_end = 0;    // the closing fence's line, or where the code ends
  std::string_view language;   // the info string's first word ("{.python}" read as "python")
};

// Listings larger than this are left plain code in the editor.
inline constexpr std::size_t kColouredListingBytes = 256 * 1024;

// The listing whose code holds the line starting at `line`, when it opens
// with a fence in the first column that names a language; `runs` are those
// of `text` as it is.
std::optional<ListingPlace> listing_around(std::string_view text, std::span<const StyleRun> runs, std::size_t line);

}  // namespace tl
