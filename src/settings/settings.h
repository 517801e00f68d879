#pragma once
// The user settings that survive a restart: theme, view mode, recent files and
// the last directory offered by the file dialogs.
#include <optional>
#include <string>
#include <vector>

#include "contracts/view_mode.h"

namespace tl {

enum class ThemeChoice { System, Light, Dark };

// The theme field of settings texts written before the theme choice existed;
// it is read but never written again.
enum class LegacyTheme { NotSet, Dark, Light };

struct Settings {
  std::optional<ThemeChoice> theme_choice;
  LegacyTheme theme = LegacyTheme::NotSet;
  ViewMode view = ViewMode::Split;
  std::vector<std::string> recent;  // UTF-8 paths, newest first
  std::optional<std::string> last_dir;

  friend bool operator==(const Settings&, const Settings&) = default;
};

// The theme to apply: the user's choice when made, otherwise the one an older
// settings text recorded (System when it recorded none).
ThemeChoice effective_theme(const Settings& settings);

// System → Light → Dark → System.
ThemeChoice next_theme_choice(ThemeChoice choice);

// Editor → Split → Preview → Editor.
ViewMode next_view_mode(ViewMode mode);

// Names shown in the interface (not the names in the settings text).
const char* theme_choice_label(ThemeChoice choice);
const char* view_mode_label(ViewMode mode);

}  // namespace tl
