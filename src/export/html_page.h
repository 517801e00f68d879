#pragma once
// A document as a standalone HTML5 page: UTF-8, a title, an embedded
// stylesheet in the editor's look, the body rendered by md4c-html with the
// preview's Markdown extensions. Nothing in the page runs: raw HTML in the
// document comes out as the text it is, links to "javascript:", "vbscript:"
// and "data:" keep only their text (unsafe_targets.h), and the page forbids
// scripts.
#include <string>
#include <string_view>

#include "export/page_look.h"
#include "preview/blocks/build_blocks.h"

namespace tl {

// `fallback_title` names the page when neither the front matter's `title`
// nor a heading has text (the file's name, or "sem-titulo"). With
// `features`, front matter stays out of the body and footnotes are written
// as the preview shows them.
std::string html_page(std::string_view markdown, const PageLook& look, std::string_view fallback_title,
                      MarkdownFeatures features = MarkdownFeatures::all());

// `text` with &, <, >, " and ' written as character references.
std::string escape_html(std::string_view text);

}  // namespace tl
