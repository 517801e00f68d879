#pragma once
// Where the text widget gets the styles it draws the visible rows in (the
// Markdown colours); without one, every character is the normal text colour.
#include <cstddef>
#include <string_view>
#include <vector>

#include "document/source_style.h"

namespace tl {

class TextColours {
 public:
  virtual ~TextColours() = default;
  // The styles of bytes [from, to) of `text` (the widget's text as it is
  // now, after the edits of this draw), in order, appended to `out`. Bytes
  // left out are drawn plain. Called once per draw, for the visible rows.
  virtual void styles(std::string_view text, std::size_t from, std::size_t to, std::vector<StyledStretch>& out) = 0;
};

}  // namespace tl
