#pragma once
// The top bar: file commands, the recent files, the view-mode switch, the
// theme switch and the About entry. Its controls only queue commands.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "contracts/command.h"
#include "contracts/system_theme.h"
#include "look/font_set.h"
#include "settings/settings.h"
#include "ui/key_focus.h"
#include "ui/top_menu.h"

namespace tl {

struct TopBarState {
  std::span<const std::string> recent;  // newest first
  ViewMode view = ViewMode::Split;
  ThemeChoice theme = ThemeChoice::System;  // the effective choice
  SystemTheme system_theme = SystemTheme::None;
  TopMenuState menu;  // the "⋯" menu at the bar's end
};

struct TopBarResult {
  bool escape_used = false;  // the keys' Escape closed the recent files or the menu
  bool menu_open = false;    // the "⋯" menu is open after this frame
  bool menu_closed = false;  // by a choice or Escape, in this frame
};

// Draws the bar as one row (wrapping onto more rows when narrow) at the
// cursor of the current window. `keys` are present while the bar holds the
// keyboard: they move the focus along its controls, press them, and walk the
// recent files or the menu's entries once either is open.
TopBarResult draw_top_bar(const TopBarState& state, FontSet& fonts, CommandQueue& queue,
                  const std::optional<FocusKeys>& keys = std::nullopt, bool escape = false);

// The label of a recent entry: the file name when the path ends in one,
// otherwise the whole path; invalid UTF-8 shown as U+FFFD.
std::string recent_entry_label(std::string_view path);

}  // namespace tl
