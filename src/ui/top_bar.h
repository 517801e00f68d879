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

namespace tl {

struct TopBarState {
  std::span<const std::string> recent;  // newest first
  ViewMode view = ViewMode::Split;
  ThemeChoice theme = ThemeChoice::System;  // the effective choice
  SystemTheme system_theme = SystemTheme::None;
};

// Draws the bar as one row (wrapping onto more rows when narrow) at the
// cursor of the current window. `keys` are present while the bar holds the
// keyboard: they move the focus along its controls, press them, and walk the
// recent files once the drop-down is open. True when the keys' Escape closed
// the drop-down (and so is used up).
bool draw_top_bar(const TopBarState& state, FontSet& fonts, CommandQueue& queue,
                  const std::optional<FocusKeys>& keys = std::nullopt, bool escape = false);

// The label of a recent entry: the file name when the path ends in one,
// otherwise the whole path; invalid UTF-8 shown as U+FFFD.
std::string recent_entry_label(std::string_view path);

}  // namespace tl
