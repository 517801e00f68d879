#pragma once
// The formatting toolbar: twelve buttons that queue formatting commands. In
// Preview mode the row stays in place, dimmed and inert.
#include <optional>

#include "contracts/command.h"
#include "look/font_set.h"
#include "settings/settings.h"
#include "ui/key_focus.h"

namespace tl {

// Draws the row (wrapping onto more rows when narrow) at the cursor of the
// current window. `keys` are present while the toolbar holds the keyboard.
void draw_toolbar(ViewMode view, FontSet& fonts, CommandQueue& queue,
                  const std::optional<FocusKeys>& keys = std::nullopt);

}  // namespace tl
