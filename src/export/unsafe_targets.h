#pragma once
// Links and pictures of an exported page whose targets a browser would run
// or show as a page of their own: "javascript:", "vbscript:" and "data:"
// (a data: link is a whole page, scripts included, made by whoever wrote
// the document). The page's content policy forbids scripts too; these go
// from the page itself, so that a browser that ignores the policy, or a
// program that copies the HTML elsewhere, finds nothing to run.
#include <string>
#include <string_view>

namespace tl {

// The scheme a browser reads at the start of `url` (an attribute value as
// written in the page, character references and all), in lower case; empty
// when the URL has none (a relative one). Like the browser, it passes over
// leading spaces and control characters and ignores tabs and line breaks.
std::string url_scheme(std::string_view url);

// `body` as md4c-html wrote it, without those targets: a link to one loses
// its <a> element and keeps its text; a picture from "javascript:" or
// "vbscript:" loses its src and shows its alternative text. A picture from
// "data:" stays: an <img> runs no script, the page's policy admits it, and
// it is how a document carries a picture inside itself.
std::string without_unsafe_targets(std::string_view body);

}  // namespace tl
