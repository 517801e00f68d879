#pragma once
// Small building blocks shared by the bars and dialogs: the window's text
// styles pushed as ImGui fonts, buttons and labels that report themselves to
// an attached WidgetLog, tooltips, and a row that wraps.
#include <string_view>

#include "imgui.h"
#include "look/font_set.h"
#include "ui/text_style.h"

namespace tl {

// Draws with `style` until the end of the scope.
class ScopedFont {
 public:
  ScopedFont(FontSet& fonts, TextStyle style);
  ~ScopedFont();
  ScopedFont(const ScopedFont&) = delete;
  ScopedFont& operator=(const ScopedFont&) = delete;
};

// Width of a button showing `label` in the current font.
float button_width(std::string_view label);

// ImGui's standard button; true when clicked.
bool labelled_button(std::string_view label, bool selected = false);

// A tooltip in the body text style for the last item, while the pointer rests on it.
void item_tooltip(FontSet& fonts, std::string_view text);

// A label in `style` and `color`, wrapped at `wrap_width` when it is positive.
void styled_text(FontSet& fonts, TextStyle style, ImU32 color, std::string_view text, float wrap_width = 0);

// `px` of extra space before the next item, in addition to the item spacing.
void vertical_space(float px);

// Lays controls out left to right and starts a new row when the next control
// would cross the right edge of the space available when the row began.
class FlowRow {
 public:
  FlowRow();
  // Call before submitting a control `width` wide.
  void place(float width);

 private:
  float right_;
  float last_right_ = 0;
  bool first_ = true;
};

}  // namespace tl
