#pragma once
// Exporting the document as an HTML page, through the save dialog.
#include <string>

namespace tl {

class EditorApp;

// Asks where to write the page and writes it atomically: the text on
// screen, saved or not, in the current look. The document keeps its path
// and its unsaved state. True when a page was written.
bool export_html(EditorApp& app);

// Writes the page to `target` without asking (the answer to the question
// about replacing it). True when it was written.
bool export_html_to(EditorApp& app, const std::string& target);

}  // namespace tl
