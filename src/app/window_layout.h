#pragma once
// The window's panels: the top bar panel (top bar and formatting toolbar),
// the bottom bar panel (status bar) and the central area with the editor and
// preview panes arranged by the view mode.
namespace tl {

class EditorApp;
struct FrameInput;

void draw_window(EditorApp& app, FrameInput& input);

}  // namespace tl
