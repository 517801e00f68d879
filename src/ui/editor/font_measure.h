#pragma once
// Glyph widths of an ImGui font, as the editor's layout measures text. They
// match what ImDrawList::AddText draws: a carriage return takes no room,
// characters without a glyph take the fallback glyph's width, and characters
// outside the 16-bit range take the width of their glyph in `glyphs` (or of
// U+FFFD without one).
#include "look/glyph_table.h"
#include "text/text_measure.h"

struct ImFont;

namespace tl::editor {

TextMeasure font_measure(ImFont* font, float size, GlyphTable* glyphs = nullptr, int tab_columns = 4);

}  // namespace tl::editor
