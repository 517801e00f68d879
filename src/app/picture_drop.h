#pragma once
// Files dropped on the window. Pictures (by their extension) become links
// in the text where they were dropped — under the pointer when it was last
// seen over the text, else at the caret — one a line, as one undo step; any
// other file is opened as before, through the unsaved-changes guard.
namespace tl {

class EditorApp;
struct FrameInput;

void take_dropped_files(EditorApp& app, FrameInput& input);

}  // namespace tl
