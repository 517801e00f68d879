#pragma once
// The clipboard in the status bar: a long paste on its way from another
// program, and why a copy or a paste could not be done.
#include <string>

#include "contracts/clipboard.h"

namespace tl {

class EditorApp;

// The status bar's text for `notice`, and for a paste on its way.
std::string clipboard_notice_text(const ClipboardNotice& notice);
std::string paste_progress_text(const ClipboardTransfer& transfer);

// Shows this frame's news from the clipboard; the progress of a paste
// leaves the status bar when the paste has arrived.
void show_clipboard_news(EditorApp& app);

}  // namespace tl
