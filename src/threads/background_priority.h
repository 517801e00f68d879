#pragma once
// Work the editor does in the background (parsing the preview, listing the
// headings, checking spelling) takes the machine's spare time, not the
// editor's: typing and drawing come first.

namespace tl {

// Lowers the calling thread a few steps. Only a few: far lower, a build
// running beside the editor would hold the background work back for
// seconds. Nothing is lost when the system refuses.
void lower_own_priority();

}  // namespace tl
