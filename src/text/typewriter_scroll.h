#pragma once
// The typewriter mode's scrolling: the caret's row held at the middle of the
// view, reached by a short glide rather than a jump. Pure; in pixels of the
// view, scroll positions measured from the top of the content.
namespace tl::editor {

// The scroll position that puts the row at `row_top` (of height `row_height`)
// at the middle of a view `view_height` tall, over content `content_height`
// tall that may scroll half a view past its end (so that the last row, too,
// reaches the middle), and never above its start.
float typewriter_target(float row_top, float row_height, float view_height, float content_height);

// How far a glide from `current` to `target` gets in `dt` seconds: most of
// the way in a tenth of a second, whatever the distance, and there exactly
// once within half a pixel.
float glide_step(float current, float target, double dt);

}  // namespace tl::editor
