/*
 * Settles which theme applies, steps the theme and view mode round their cycles, and gives their
 * Portuguese labels. The functions keep no state, and the labels are string literals, so callers
 * never free them.
 */
#include "settings/settings.h"

namespace tl {

ThemeChoice effective_theme(const Settings& settings) {
  // An explicit System also wins here, even over a recorded Dark.
  if (settings.theme_choice) return *settings.theme_choice;
  // Mapped by name because the two enumerations number their members differently: Dark is 1 in
  // LegacyTheme but 2 in ThemeChoice, so a cast would swap Dark and Light.
  switch (settings.theme) {
    case LegacyTheme::Dark: return ThemeChoice::Dark;
    case LegacyTheme::Light: return ThemeChoice::Light;
    case LegacyTheme::NotSet: break;
  }
  return ThemeChoice::System;
}

ThemeChoice next_theme_choice(ThemeChoice choice) {
  switch (choice) {
    case ThemeChoice::System: return ThemeChoice::Light;
    case ThemeChoice::Light: return ThemeChoice::Dark;
    case ThemeChoice::Dark: break;
  }
  return ThemeChoice::System;
}

ViewMode next_view_mode(ViewMode mode) {
  switch (mode) {
    case ViewMode::Editor: return ViewMode::Split;
    case ViewMode::Split: return ViewMode::Preview;
    case ViewMode::Preview: break;
  }
  return ViewMode::Editor;
}

const char* theme_choice_label(ThemeChoice choice) {
  switch (choice) {
    case ThemeChoice::System: return "Sistema";
    case ThemeChoice::Light: return "Claro";
    case ThemeChoice::Dark: break;
  }
  return "Escuro";
}

const char* view_mode_label(ViewMode mode) {
  switch (mode) {
    case ViewMode::Editor: return "Editor";
    case ViewMode::Split: return "Dividido";
    case ViewMode::Preview: break;
  }
  return "Prévia";
}

}  // namespace tl
