#pragma once
// Hands the app's state to the window's panels (ui/window_layout.h) and
// takes back where the keyboard went.
namespace tl {

class EditorApp;
struct FrameInput;

void draw_panels(EditorApp& app, FrameInput& input);

}  // namespace tl
