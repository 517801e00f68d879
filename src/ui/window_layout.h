#pragma once
// The window's panels: the top bar panel (top bar and formatting toolbar),
// the bottom bar panel (status bar) and the central area with the editor and
// preview panes arranged by the view mode. The app hands in what they show
// and the state they change; nothing here knows the app.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "contracts/clipboard.h"
#include "contracts/command.h"
#include "contracts/frame_input.h"
#include "imgui.h"
#include "look/font_set.h"
#include "look/palette.h"
#include "preview/layout/preview_cache.h"
#include "text/text_buffer.h"
#include "ui/editor/text_editor.h"
#include "ui/key_focus.h"
#include "ui/status_bar.h"
#include "ui/top_bar.h"

namespace tl {

class PictureStore;

struct WindowPanels {
  FontSet& fonts;
  const Palette& palette;
  CommandQueue& queue;
  ViewMode view;

  // The bars: the keys of the one that holds the keyboard, and whether
  // Escape was pressed there.
  TopBarState top_bar;
  std::optional<FocusKeys> top_bar_keys;
  bool top_bar_escape = false;
  std::optional<FocusKeys> toolbar_keys;
  bool bar_escape = false;  // in either bar
  // In: the text holds the keyboard. Set when Escape in a bar was not used
  // there, which gives the keyboard back to the text.
  bool text_has_keyboard = true;
  // The status bar's contents, asked for once the panes are drawn, so that
  // it shows what this frame's keys did rather than a frame late (a frame
  // late, every key would cost one more frame to catch up).
  std::function<StatusBarState()> status;

  // The editor pane.
  TextEditor& editor;
  ImGuiID editor_id;
  editor::TextBuffer& buffer;
  bool dialog_open = false;
  bool continue_lists = true;  // Enter continues lists and quotes, Tab moves lines
  // The editor's text: its face and size (points, before the zoom; 0: the
  // normal size), and the width of its column in characters (0: all the pane).
  Face editor_face = Face::Mono;
  int editor_font_size = 0;
  int line_width = 0;
  bool close_brackets = false;  // ( [ { ` typed at a caret bring their closing mark
  bool focus_mode = false;      // paragraphs but the caret's dimmed
  bool typewriter = false;      // the caret's row kept at the pane's middle
  bool footnotes = true;       // the preview reads front matter and footnotes
  bool text_locked = false;  // read only for now (a replacement is under way)
  Clipboard* clipboard = nullptr;
  double now = 0;
  // The selection as the editor shows it (published), and one asked for,
  // applied and cleared here.
  std::optional<CharSelection>& selection;
  std::optional<CharSelection>& pending_selection;
  // Drawn at the top of the editor pane (the find bar), and the stretches
  // of text the editor marks.
  std::function<void(FrameInput&)> editor_bar;
  TextHighlights highlights;
  std::span<const ByteRange> underlines;  // misspelled words in the visible rows
  bool underline_at_caret = true;         // see TextEditorOptions
  TextColours* colours = nullptr;         // the Markdown colours; none: plain text

  // The preview pane, and where its pictures come from (absent: placeholders).
  PreviewCache& preview_cache;
  CodeHighlighter* highlighter = nullptr;  // colours listings by language
  bool colour_listings = true;
  PictureStore* pictures = nullptr;
  bool formulas_as_code = false;  // formulas drawn as their source

  // The document's text in both panes, times its normal size (the zoom).
  float text_zoom = 1.0f;

  // Out: the top bar's menu is open, and it was closed in this frame.
  bool top_menu_open = false;
  bool top_menu_closed = false;

  // The bars' heights, kept from one frame to the next.
  float& top_height;
  float& bottom_height;
};

void draw_window(WindowPanels& panels, FrameInput& input);

}  // namespace tl
