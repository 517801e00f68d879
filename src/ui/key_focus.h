#pragma once
// Reaching buttons from the keyboard. The window draws its controls anew each
// frame, so a row of controls keeps only which of them has the focus (in
// ImGui's state storage, under the row's identity, like any widget's
// transient state); the keys that move and press come from the frame's own
// event list, never from ImGui's key state, which loses a key pressed and
// released within one frame.
#include <vector>

#include "contracts/frame_input.h"
#include "imgui.h"

namespace tl {

// The navigation keys of one frame for whatever holds the keyboard.
struct FocusKeys {
  int step = 0;           // Tab and the arrows forward, Shift+Tab and the arrows back
  bool activate = false;  // Enter or Space
};

enum class ArrowKeys { Ignore, Move };

// Takes Tab, Shift+Tab, Enter, Space (and the space it types) and, when asked,
// the arrow keys out of `events`; presses with Ctrl, Alt or Super stay.
FocusKeys take_focus_keys(std::vector<InputEvent>& events, ArrowKeys arrows);

// One row of controls reachable from the keyboard, for the current frame.
// Construct it before the first control and call `activated()` right after
// drawing each one, in order; the row that is not `active` draws no focus
// and reports no activation. A row that was not active in the previous frame
// starts at `first`, so a dialog always opens on its safe answer, and takes
// no keys in that frame.
class FocusRow {
 public:
  FocusRow(const char* id, FocusKeys keys, bool active, int first = 0);
  ~FocusRow();
  FocusRow(const FocusRow&) = delete;
  FocusRow& operator=(const FocusRow&) = delete;

  // Marks the last drawn control as the row's next one: draws the focus frame
  // around it when it has the focus, and is true when it was pressed from the
  // keyboard in this frame.
  bool activated();
  // Whether the control about to be drawn has the focus.
  bool next_is_focused() const { return active_ && seen_ == index_; }

 private:
  ImGuiID id_;
  FocusKeys keys_;
  bool active_;
  int index_ = 0;
  int seen_ = 0;
};

}  // namespace tl
