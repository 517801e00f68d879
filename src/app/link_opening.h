#pragma once
// A link clicked in the preview. What it leads to decides what happens (see
// files/link_target.h): web and mail addresses go to the desktop, Markdown
// files here open in the editor behind the unsaved-changes guard, anything
// else is asked about first or refused with a word in the status bar.
#include <string>

namespace tl {

class EditorApp;

void open_link(EditorApp& app, const std::string& destination);

// "Abrir" in the question about `url`: it goes to the desktop if it would
// still be asked about now; a file that turned into a program meanwhile is
// refused instead.
void open_asked_link(EditorApp& app, const std::string& url);

}  // namespace tl
