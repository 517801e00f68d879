#pragma once
// The spelling preferences that survive a restart, as a small text kept
// under a storage key of their own (the settings text keeps its form):
//
//   enabled=true
//   language=pt_BR
//
// Reading takes what it understands and leaves the rest at its default:
// a broken or foreign text never stops the editor.
#include <string>
#include <string_view>

namespace tl::spelling {

inline constexpr const char* kPrefsStorageKey = "tintaleaf.spelling";

struct SpellingPrefs {
  bool enabled = true;
  std::string language;  // empty: the default one
  bool operator==(const SpellingPrefs&) const = default;
};

SpellingPrefs read_prefs(std::string_view text);
std::string write_prefs(const SpellingPrefs& prefs);

}  // namespace tl::spelling
