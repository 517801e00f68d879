#pragma once
// A picture in the preview: its box at the picture's natural size in points
// (one point a pixel), shrunk to the pane's width and never enlarged, and
// its description below it as a caption. Until the picture's size is known
// it is its placeholder, a link line as it is without pictures; once the size
// is known the box has its final height whether the pixels came or not.
#include <span>

#include "contracts/screen_units.h"
#include "imgui.h"
#include "pictures/picture_store.h"
#include "preview/blocks/block.h"
#include "preview/layout/rich_text.h"

namespace tl::preview {

// The caption's text size, times the zoom.
inline constexpr float kCaptionSize = 13.5f;
// Space between the picture and its caption, and under the caption.
inline constexpr float kCaptionGap = 4.0f;

// True when some run of `runs` is a picture's placeholder.
bool has_pictures(std::span<const TextRun> runs);

// The box of a picture of `natural` pixels in a pane `width` points wide.
PointSize picture_box(PixelSize natural, float width);

// Height of a sized picture's box and caption.
float sized_picture_height(const TextRun& run, PixelSize natural, float width, FontSet& fonts, float zoom);

// Draws a sized picture's box (the texture, or the description on the
// placeholder's background while it is decoded) and caption at `pos`;
// returns the height. The box is a link to the picture's destination; `id`
// is its ImGui identity.
float draw_sized_picture(ImVec2 pos, float width, const TextRun& run, const PictureView& view, ImGuiID id,
                         const RichTextEnv& env);

// The pixels asked for a box of `box` points (rounded up so that a small
// change of the pane's width does not decode the picture again).
PixelSize pixels_for(PointSize box, float pixels_per_point);

}  // namespace tl::preview
