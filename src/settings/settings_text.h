#pragma once
// The text form of Settings kept in the shell's key-value storage.
//
// The writer produces one line, fields in a fixed order, the older `theme`
// field left out:
//   (theme_choice:None,view:Split,recent:[],last_dir:None)
// The reader is more lenient: white space between tokens, an optional
// "Settings" name before the record, entries in any order, trailing commas,
// and entries of other names, whose values are read and ignored. Anything else
// makes the whole text unreadable.
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings.h"

namespace tl {

// Key under which the text is stored.
inline constexpr const char* kSettingsStorageKey = "tintaleaf.settings";

// Fails when a path in `recent` or `last_dir` is not valid UTF-8.
std::optional<std::string> write_settings(const Settings& settings);

// Fails when the text is unreadable; fields the text leaves out keep their
// defaults.
std::optional<Settings> read_settings(std::string_view text);

}  // namespace tl
