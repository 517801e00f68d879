#pragma once
// The status bar: the document's name and place on disk at the left; counts,
// caret position and the current status message from the right edge.
#include <optional>
#include <string>

#include "document/document.h"
#include "look/font_set.h"
#include "look/palette.h"

namespace tl {

struct StatusBarState {
  bool dirty = false;
  std::string display_name;
  std::optional<std::string> path;  // as displayed; absent for a document not on disk
  std::string counts;               // "{} palavras · {} caracteres · {} linhas"
  std::optional<CaretPosition> caret;
  std::optional<std::string> message;  // only while it has not expired
};

// Draws the bar as one row at the cursor of the current window, across the
// available width.
void draw_status_bar(const StatusBarState& state, FontSet& fonts, const Palette& palette);

}  // namespace tl
