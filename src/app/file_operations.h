#pragma once
// Moving the document between memory and disk. Failures never end the
// program: they set the error window's text and leave the document as it was.
#include <string>

namespace tl {

class EditorApp;

void open_file(EditorApp& app, const std::string& path);
// True when the document was written.
bool save(EditorApp& app);
bool save_as(EditorApp& app);
// The open dialog; a chosen file goes through the unsaved-changes guard.
void choose_and_open(EditorApp& app);

}  // namespace tl
