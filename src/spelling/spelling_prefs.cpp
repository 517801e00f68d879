/*
 * Turns the preferences into key=value lines and back, with the same check on the language code in
 * both directions. A line that fails its check is skipped, so the field keeps its default or what
 * an earlier line gave it.
 */
#include "spelling/spelling_prefs.h"

#include <algorithm>

namespace tl::spelling {
namespace {

constexpr std::size_t kMaxLanguageBytes = 32;

// A language code as dictionaries name their files: letters, digits, '_' and '-'.
bool plausible_language(std::string_view s) {
  return !s.empty() && s.size() <= kMaxLanguageBytes && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

}  // namespace

SpellingPrefs read_prefs(std::string_view text) {
  SpellingPrefs prefs;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    // With "enabled=yes" neither branch sets anything; when a key comes twice, the last valid
    // value wins.
    if (key == "enabled" && (value == "true" || value == "false")) prefs.enabled = value == "true";
    else if (key == "language" && plausible_language(value)) prefs.language = std::string(value);
  }
  return prefs;
}

std::string write_prefs(const SpellingPrefs& prefs) {
  std::string text = std::string("enabled=") + (prefs.enabled ? "true" : "false") + "\n";
  // An empty language fails the check and gets no line, which reads back as empty.
  if (plausible_language(prefs.language)) text += "language=" + prefs.language + "\n";
  return text;
}

}  // namespace tl::spelling
