#pragma once
// The bar at the top of the editor pane for finding, replacing and going to
// a line: one or two fields (each a one-line text editor, so that every
// character the document may hold can be typed and searched), the count,
// the buttons and the option toggles. State in, actions out: the bar keeps
// nothing of its own.
//
// Keys while the bar holds the keyboard: Enter (Shift+Enter) goes to the
// next (previous) match, Enter in the replace field replaces, Ctrl+Alt+Enter
// replaces all, Tab and Shift+Tab walk the fields and buttons, Escape closes.
#include <optional>
#include <string_view>

#include "contracts/clipboard.h"
#include "contracts/frame_input.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "search/search.h"
#include "text/text_buffer.h"
#include "ui/editor/text_editor.h"

namespace tl {

enum class FindBarMode { Find, Replace, GoToLine };

// Where the keyboard is in the bar: nowhere, a field, or a button (counted
// after the fields, in the order they are drawn).
struct BarKeyboard {
  int at = -1;
  bool held() const { return at >= 0; }
};

struct FindField {
  TextEditor& editor;
  editor::TextBuffer& text;
};

struct FindBarView {
  FindBarMode mode = FindBarMode::Find;
  FindField first;   // the query (or the line, when going to a line)
  FindField second;  // the replacement
  search::SearchOptions& options;
  BarKeyboard& keyboard;
  std::string_view count;                // "3 de 17"
  std::optional<std::string_view> error;  // beside the field
  bool blocked = false;                   // a dialog is open: no keys, no clicks in the fields
};

struct FindBarActions {
  bool next = false, previous = false, replace = false, replace_all = false, go = false, close = false;
  bool options_changed = false;
};

FindBarActions draw_find_bar(FindBarView& view, FrameInput& input, FontSet& fonts, const Palette& palette,
                             Clipboard* clipboard, double now);

// Puts the keyboard in field `index` (0 or 1) with its whole text selected.
void focus_field(FindBarView& view, int index);

}  // namespace tl
