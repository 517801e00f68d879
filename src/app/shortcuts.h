#pragma once
// The keyboard shortcuts: matched key presses are removed from the frame's
// input, so the editor never sees them, and become commands.
#include <vector>

#include "contracts/command.h"
#include "contracts/frame_input.h"

namespace tl {

struct Shortcut {
  bool ctrl = false;
  bool shift = false;
  Key key = Key::Unknown;
  Command command;
};

// The table in scan order; one row depends on the current view mode.
std::vector<Shortcut> shortcut_table(ViewMode view);

void scan_shortcuts(FrameInput& input, ViewMode view, CommandQueue& queue);

}  // namespace tl
