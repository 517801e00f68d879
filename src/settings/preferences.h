#pragma once
// The editor's preferences beyond the settings text: each under a storage
// key of its own ("tintaleaf.pref.<name>"), so that the settings text keeps
// its exact form and a preference a newer version adds is ignored by an
// older one. A value that cannot be read keeps the default. Pure.
#include <optional>
#include <string>
#include <string_view>

#include "contracts/key_value_storage.h"

namespace tl {

struct Preferences {
  // Writing.
  bool colour_markdown = true;    // the source drawn in the look's colour roles; off: one plain colour
  bool continue_lists = true;     // Enter continues lists and quotes, Tab moves a block of lines
  bool close_brackets = false;    // ( [ { ` typed at a caret get their closing mark
  bool focus_mode = false;        // every paragraph but the caret's dimmed
  bool typewriter = false;        // the caret's line kept at the pane's middle
  std::string editor_font;        // a fontconfig family for the editor's text; empty: the monospace face
  int editor_font_size = 0;       // points; 0: the default size
  int line_width = 0;             // the editor's text in a centred column this many characters wide; 0: off
  bool reopen_last = false;       // with no file named at start, the last document opened
  // The preview.
  bool show_pictures = true;      // off: pictures stay placeholders, never loaded
  bool footnotes = true;          // footnotes and front matter read; off: the plain parse
  bool colour_listings = true;    // listings coloured by their language
  bool math_as_code = false;      // formulas drawn as their TeX source in a code span

  bool operator==(const Preferences&) const = default;
};

// Every preference with its storage name, for the storage and the dialog.
enum class PreferenceKind { Flag, Number, Text };
struct PreferenceField {
  std::string_view name;  // the key is "tintaleaf.pref." + name
  PreferenceKind kind;
  bool Preferences::*flag = nullptr;
  int Preferences::*number = nullptr;
  std::string Preferences::*text = nullptr;
  int min = 0, max = 0;  // numbers outside are not read
};
const PreferenceField* preference_fields(std::size_t& count);

std::string preference_key(std::string_view name);

// The preferences kept in `storage` (defaults for what is missing or unreadable).
Preferences read_preferences(const KeyValueStorage* storage);
// Stores the fields that differ from `before` (all of them without `before`).
void write_preferences(KeyValueStorage* storage, const Preferences& now, const std::optional<Preferences>& before);

}  // namespace tl
