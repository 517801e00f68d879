#pragma once
// The outline: a window over the panes listing the document's headings,
// indented by level, with a field that filters them. State in, actions out:
// the panel keeps nothing of its own.
//
// Keys while it is open: Up and Down (Page Up and Page Down by a page) move
// the selection, Enter goes to the selected heading, Escape closes; every
// other key edits the filter.
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>

#include "contracts/clipboard.h"
#include "contracts/frame_input.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "text/text_buffer.h"
#include "ui/editor/text_editor.h"

namespace tl {

struct OutlineRow {
  std::string_view text;
  unsigned level = 1;
};

struct OutlinePanelView {
  TextEditor& field;
  editor::TextBuffer& filter;
  std::size_t row_count = 0;
  std::function<OutlineRow(std::size_t)> row;  // the rows shown, by position
  std::size_t& selected;         // a position among the rows
  bool& reveal_selected;         // scroll the list to the selection, once
  bool loading = false;          // the headings are on their way
  bool blocked = false;          // a dialog is open: no keys, no clicks
};

struct OutlineActions {
  std::optional<std::size_t> chosen;  // a row, by position
  bool close = false;
};

OutlineActions draw_outline_panel(OutlinePanelView& view, FrameInput& input, FontSet& fonts, const Palette& palette,
                                  Clipboard* clipboard, double now);

}  // namespace tl
