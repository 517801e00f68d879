#pragma once
// Advances for text that is drawn elsewhere than on the atlas: on a page,
// where the outlines are set unhinted at any size, a glyph advances by the
// outline's own width, not by the whole pixels the atlas rounds it to. Text
// measured with these advances lines up with the same text set by cairo.
struct ImFont;

namespace tl {

// Gives every glyph of `font` its outline's advance at the font's size,
// taken from the font files it was baked from (the atlas's input data must
// still be there), and rebuilds its lookup table.
void use_outline_advances(ImFont& font);

}  // namespace tl
