#pragma once
// The Markdown the preview reads: CommonMark with tables, strikethrough, task
// lists and math spans, raw HTML on (the builder drops HTML blocks and shows
// inline tags literally). Whatever else reads the text as the preview does
// (the editor's colours) parses with the same flags.
#include <md4c.h>

namespace tl {

inline constexpr unsigned kPreviewParserFlags =
    MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_LATEXMATHSPANS;

}  // namespace tl
