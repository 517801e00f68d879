#pragma once
// The Markdown extensions an exported page is read with: the preview's
// (tables, strikethrough, task lists, math spans). Raw HTML is read as text:
// the preview never shows raw HTML as markup, and a page made from a
// document must not run what the document holds.
#include <md4c.h>

namespace tl {

inline constexpr unsigned kExportParserFlags =
    MD_FLAG_TABLES | MD_FLAG_STRIKETHROUGH | MD_FLAG_TASKLISTS | MD_FLAG_LATEXMATHSPANS | MD_FLAG_NOHTML;

}  // namespace tl
