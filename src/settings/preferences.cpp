/*
 * Keeps each preference as its own string in key-value storage, driven by one table that ties a
 * storage name to the member it fills. Reading starts from the defaults and replaces a field only
 * when its stored string passes the check for its kind. Writing turns fields into those same
 * string forms and can skip the ones that have not changed.
 */
#include "settings/preferences.h"

#include <charconv>
#include <iterator>

namespace tl {
namespace {

constexpr std::size_t kMaxText = 256;  // a font family's name, with room to spare

// Each row sets just the member pointer its kind names, since the code below dereferences it
// without a check. A number row also needs its range: left at 0 to 0, only 0 would be read.
const PreferenceField kFields[] = {
    {"colour_markdown", PreferenceKind::Flag, &Preferences::colour_markdown},
    {"continue_lists", PreferenceKind::Flag, &Preferences::continue_lists},
    {"close_brackets", PreferenceKind::Flag, &Preferences::close_brackets},
    {"focus_mode", PreferenceKind::Flag, &Preferences::focus_mode},
    {"typewriter", PreferenceKind::Flag, &Preferences::typewriter},
    {"editor_font", PreferenceKind::Text, nullptr, nullptr, &Preferences::editor_font},
    {"editor_font_size", PreferenceKind::Number, nullptr, &Preferences::editor_font_size, nullptr, 0, 72},
    {"line_width", PreferenceKind::Number, nullptr, &Preferences::line_width, nullptr, 0, 400},
    {"reopen_last", PreferenceKind::Flag, &Preferences::reopen_last},
    {"show_pictures", PreferenceKind::Flag, &Preferences::show_pictures},
    {"footnotes", PreferenceKind::Flag, &Preferences::footnotes},
    {"colour_listings", PreferenceKind::Flag, &Preferences::colour_listings},
    {"math_as_code", PreferenceKind::Flag, &Preferences::math_as_code},
};

std::optional<bool> read_flag(const std::string& s) {
  if (s == "on") return true;
  if (s == "off") return false;
  return std::nullopt;
}

std::optional<int> read_number(const std::string& s, int min, int max) {
  int value = 0;
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole string must be the number: for editor_font_size "12pt" stops at the p and is
  // refused, as are "73" and an empty string.
  if (error != std::errc() || end != s.data() + s.size() || value < min || value > max) return std::nullopt;
  return value;
}

bool plain_text(const std::string& s) {
  if (s.size() > kMaxText) return false;
  // As signed char, the bytes of UTF-8 letters would be negative and fall below 0x20.
  for (unsigned char c : s)
    if (c < 0x20 || c == 0x7F) return false;
  return true;
}

std::string stored_form(const PreferenceField& f, const Preferences& p) {
  switch (f.kind) {
    case PreferenceKind::Flag: return p.*f.flag ? "on" : "off";
    case PreferenceKind::Number: return std::to_string(p.*f.number);
    case PreferenceKind::Text: return p.*f.text;
  }
  return {};
}

}  // namespace

// The table is static, so the pointer stays valid throughout the run.
const PreferenceField* preference_fields(std::size_t& count) {
  count = std::size(kFields);
  return kFields;
}

std::string preference_key(std::string_view name) { return "tintaleaf.pref." + std::string(name); }

Preferences read_preferences(const KeyValueStorage* storage) {
  Preferences p;
  if (!storage) return p;
  for (const PreferenceField& f : kFields) {
    const auto stored = storage->get_string(preference_key(f.name));
    if (!stored) continue;
    switch (f.kind) {
      case PreferenceKind::Flag:
        if (auto v = read_flag(*stored)) p.*f.flag = *v;
        break;
      case PreferenceKind::Number:
        if (auto v = read_number(*stored, f.min, f.max)) p.*f.number = *v;
        break;
      case PreferenceKind::Text:
        if (plain_text(*stored)) p.*f.text = *stored;
        break;
    }
  }
  return p;
}

void write_preferences(KeyValueStorage* storage, const Preferences& now, const std::optional<Preferences>& before) {
  if (!storage) return;
  for (const PreferenceField& f : kFields) {
    const std::string value = stored_form(f, now);
    // A skipped field leaves its key untouched, even when that holds a value the reader refused.
    if (before && stored_form(f, *before) == value) continue;
    storage->set_string(preference_key(f.name), value);
  }
}

}  // namespace tl
