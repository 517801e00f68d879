#pragma once
// Glyph widths of an ImGui font, as the editor's layout measures text. They
// match what ImDrawList::AddText draws: a carriage return takes no room,
// characters without a glyph take the fallback glyph's width, and characters
// outside the 16-bit range are drawn (and measured) as U+FFFD.
#include "text/text_measure.h"

struct ImFont;

namespace tl::editor {

TextMeasure font_measure(ImFont* font, float size, int tab_columns = 4);

}  // namespace tl::editor
