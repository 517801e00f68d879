#pragma once
// Which part of the window the keyboard is in. The text (the editor, or the
// preview in the Preview mode) has it by default and keeps Tab for itself;
// F6 and Shift+F6 pass it on to the top bar and the formatting toolbar and
// back, as desktop applications do, Escape or a click returns it to the text.
#include <optional>

#include "contracts/frame_input.h"
#include "settings/settings.h"
#include "ui/key_focus.h"

namespace tl {

enum class FocusRegion { Text, TopBar, Toolbar };

// The region after `from` (or before it, `backwards`); the toolbar is left
// out in the Preview mode, where its buttons do nothing.
FocusRegion next_region(FocusRegion from, bool backwards, ViewMode view);

// The keys of one frame, sorted out before anything else sees them.
struct RegionKeys {
  std::optional<FocusKeys> dialog;  // while a dialog is open
  std::optional<FocusKeys> bar;     // while a bar holds the keyboard
  bool bar_escape = false;          // Escape pressed while a bar holds the keyboard
};

// Takes the keys that move the keyboard between regions and inside the
// dialogs and bars out of `input`, and updates `region`.
RegionKeys take_region_keys(FrameInput& input, FocusRegion& region, bool dialog_open, ViewMode view);

}  // namespace tl
