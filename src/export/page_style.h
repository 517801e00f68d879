#pragma once
// The stylesheet embedded in an exported page.
#include <string>

#include "export/page_look.h"

namespace tl {

// CSS for the body md4c-html writes (headings, lists, task boxes, tables,
// code, quotes, math spans) in the colours of `look`.
std::string page_style(const PageLook& look);

// "#rrggbb", or "#rrggbbaa" for a colour that is not opaque.
std::string css_colour(PageColour colour);

}  // namespace tl
