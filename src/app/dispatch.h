#pragma once
// Carrying out the frame's commands, in queue order.
#include "contracts/command.h"

namespace tl {

class EditorApp;

void dispatch(EditorApp& app, const CommandQueue& queue);
// The formatting command: refused in Preview mode, else the transformation of
// the text around the editor's published selection.
void apply_format(EditorApp& app, FormatKind kind);
// Makes the document a new empty one.
void reset_document(EditorApp& app);

}  // namespace tl
