#pragma once
// The menu at the end of the top bar ("⋯", or F10): the commands that have
// no button of their own, each with its shortcut, the switches with their
// state. Each entry only queues its command, as the bar's buttons do.
#include <optional>
#include <vector>

#include "contracts/command.h"
#include "look/font_set.h"
#include "ui/key_focus.h"

namespace tl {

struct TopMenuState {
  bool open_request = false;  // F10 in the last frame: open it now
  // The switches' states, shown as marks beside them.
  bool focus_mode = false;
  bool typewriter = false;
  bool spelling = false;
  bool follow = false;
  bool fullscreen = false;
};

struct TopMenuEntry {
  const char* label;
  const char* shortcut;  // as the About list writes it; null: none
  Command command;
  bool checked = false;
  bool separator_before = false;
};

// The entries in their order (pure).
std::vector<TopMenuEntry> top_menu_entries(const TopMenuState& state);

struct TopMenuResult {
  bool open = false;         // still open after this frame
  bool closed = false;       // closed in this frame by a choice or Escape
  bool escape_used = false;  // the Escape of `escape` closed it
};

// The menu's popup identity in the current ID stack (the top bar's).
ImGuiID top_menu_popup_id();

// Draws the "⋯" button as the last control of `bar` and, while it is open,
// the menu below it (inside the window). `keys` walk the entries while the
// menu is open and the keyboard is in it.
TopMenuResult draw_top_menu(const TopMenuState& state, FontSet& fonts, CommandQueue& queue, FocusRow& bar,
                            const std::optional<FocusKeys>& keys, bool escape);

}  // namespace tl
