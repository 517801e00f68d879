#pragma once
// Moving the document between memory and disk. Failures never end the
// program: they set the error window's text and leave the document as it was.
#include <string>

namespace tl {

class EditorApp;

void open_file(EditorApp& app, const std::string& path);
// True when the document was written.
bool save(EditorApp& app);
// Save As asks about replacing an existing file only when the name written
// is not the one chosen in the dialog (the default extension was added); it
// then returns false and writes when the user agrees (app/questions.h).
bool save_as(EditorApp& app);
// Writes the document to `target`, which becomes its path.
bool save_to(EditorApp& app, const std::string& target);
// The open dialog; a chosen file goes through the unsaved-changes guard.
void choose_and_open(EditorApp& app);

}  // namespace tl
