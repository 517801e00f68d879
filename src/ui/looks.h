#pragma once
// The window's two looks (dark and light) and the theme preference that picks
// one of them. Both looks are always built, so that following the desktop can
// switch between them from one frame to the next without a command.
#include "contracts/system_theme.h"
#include "imgui.h"
#include "look/palette.h"
#include "settings/settings.h"

namespace tl {

// Whether the look in use is the dark one: the choice itself, or for System
// the look the desktop reports, dark when it reports none.
bool in_use_is_dark(ThemeChoice choice, SystemTheme reported);

// Visible name of the look in use ("Claro" or "Escuro").
const char* in_use_label(ThemeChoice choice, SystemTheme reported);

// ImGui's standard look with the palette's colours and the window's spacing.
ImGuiStyle make_style(const Palette& palette);

class Looks {
 public:
  Looks();

  // Installs both looks and the preference; the look in use changes at the
  // next update().
  void apply_theme(ThemeChoice choice);

  // Once a frame, before anything is drawn: puts the look in use into the
  // ImGui context when it differs from the one installed there.
  void update(SystemTheme reported);

  ThemeChoice preference() const { return choice_; }
  // The look of the current frame (the one update() installed last).
  bool in_use_is_dark() const { return installed_dark_; }
  const Palette& palette() const { return installed_dark_ ? dark_palette() : light_palette(); }

 private:
  ThemeChoice choice_ = ThemeChoice::System;
  ImGuiStyle dark_;
  ImGuiStyle light_;
  bool installed_dark_ = true;
  bool stale_ = true;  // the context's style has to be (re)written
};

}  // namespace tl
