#pragma once
// The editor's multi-line text widget, drawn on ImGui draw lists. ImGui's own
// multi-line input cannot be used: this ImGui holds characters in 16 bits
// (it would corrupt everything outside the Basic Multilingual Plane) and it
// cannot wrap lines.
//
// The widget is a view of a text buffer (text/text_buffer.h), which owns the
// text, its lines and its undo history: the widget keeps the caret and the
// selection, the scroll position, drags and the blink, and the rows the
// lines wrap into. It edits through the buffer, and catches up with edits
// made elsewhere (formatting, a reload) from the buffer's record of them.
// Keys, text and clicks come from the frame's event list, not from ImGui's
// key state; the mouse position for drags comes from ImGui.
//
// Positions published to the caller are character indices (Unicode scalar
// values); inside, everything is in bytes.
//
// Sections: options · the widget (public) · editing · input · drawing.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "contracts/clipboard.h"
#include "imgui.h"
#include "look/font_set.h"
#include "document/close_pairs.h"
#include "document/list_keys.h"
#include "document/paragraph_range.h"
#include "look/popup_place.h"
#include "look/source_colours.h"
#include "document/text_units.h"
#include "text/text_buffer.h"
#include "text/text_layout.h"
#include "ui/editor/text_colours.h"

struct ImGuiWindow;

namespace tl {

struct FrameInput;
struct KeyPress;
struct MouseButtonEvent;
struct Palette;

// Stretches of the text to mark (the matches of a search), in order and not
// overlapping, and the one to mark more strongly.
struct TextHighlights {
  std::span<const ByteRange> ranges;
  std::optional<ByteRange> current;
};

struct TextEditorOptions {
  const char* placeholder = nullptr;  // shown in the weak text colour while the text is empty
  bool read_only = false;             // selection and copying only; no caret
  bool wrap = true;                   // wrap at the width; else scroll sideways
  bool input_blocked = false;         // a modal dialog is open: no keys, no clicks
  // Enter continues a list or a quote, Tab and Shift+Tab move a block of
  // lines by a level (document/list_keys.h): the document's pane, not a field.
  bool continue_lists = false;
  // A typed * _ ~ ` ( [ " ' wraps a selection in the pair instead of
  // replacing it, and a web address pasted over it links it.
  bool wrap_selection_in_pairs = false;
  // ( [ { ` typed at a caret bring their closing mark (document/close_pairs.h).
  bool close_brackets = false;
  // Every row but those of the caret's paragraph drawn in the weak text colour.
  bool focus_paragraph = false;
  // The caret's row kept at the middle of the view as the caret moves by
  // the keyboard, gliding there; the text scrolls half a view past its end.
  bool typewriter = false;
  float min_height = 0;               // the widget is at least this tall
  float font_size = kMonoSize;
  Face face = Face::Mono;             // the document's pane may ask for a proportional face
  // The text in a column at most this wide, centred in the space there is
  // (points; 0: all the width).
  float max_width = 0;
  TextHighlights highlights;          // only the visible rows look at them
  // Stretches to underline with a wavy line (misspelled words), in order and
  // not overlapping; only the visible rows look at them.
  std::span<const ByteRange> underlines;
  // Whether the underline of the word at the caret shows. While a word is
  // being typed its check arrives a moment after each key: it is left
  // unmarked until the caret leaves it or typing pauses, so its underline
  // does not flash on and off at every key. The draw that types leaves it
  // out by itself.
  bool underline_at_caret = true;
  // The styles the visible rows are drawn in (the Markdown colours); none:
  // every character in the normal text colour.
  TextColours* colours = nullptr;
};

// What the context menu asks of the widget: the same as the shortcuts
// shown beside its items.
enum class EditAction { Cut, Copy, Paste, SelectAll };

// A right click in the text, or the Menu key: where the menu belongs.
struct ContextRequest {
  ByteOffset at;  // the text position clicked (the caret's, for the key)
  PopupAnchor anchor;  // what the menu opens beside: the point clicked, or the caret
};

// Where the caret is on screen, for the input method's candidate window.
struct CaretRect {
  float x = 0, y = 0, height = 0;
};

class TextEditor {
 public:
  // What the last draw did, for tests and benchmarks.
  struct FrameReport {
    std::size_t first_row = 0;    // first row drawn
    std::size_t rows_drawn = 0;
    bool placeholder_drawn = false;
    bool caret_drawn = false;
  };

  // Draws into the current window, filling the available width (and, when
  // wrapping, the available height). Creates its own child scroll area with
  // identity `id`. Edits go into `buffer`.
  void draw(ImGuiID id, editor::TextBuffer& buffer, FrameInput& input, FontSet& fonts, const Palette& palette,
            Clipboard* clipboard, double time, const TextEditorOptions& options);
  // A read-only, unwrapped listing (the preview's code blocks): its height is
  // its content's, and it scrolls sideways when wider than the available width.
  void draw_listing(ImGuiID id, std::string_view text, FrameInput& input, FontSet& fonts, const Palette& palette,
                    Clipboard* clipboard, double time, TextEditorOptions options = {});

  // The selection in characters; nothing before the widget ever had a caret.
  std::optional<CharSelection> cursor_range() const;
  // Puts the anchor and the cursor at these character indices (clamped to the
  // text at the next draw) and takes keyboard focus.
  void set_cursor_range(CharSelection range);
  // Moves the anchor and the cursor to these character indices without
  // scrolling to them or taking the focus: after a reload the caret stays
  // where it was and the view where the user left it. Nothing when the
  // widget never had a caret.
  void keep_cursor_range(CharSelection range);
  // Selects and scrolls to these character indices, leaving the keyboard
  // where it is (a search shows its match while the query is typed).
  void show_cursor_range(CharSelection range);
  // The same as set_cursor_range, and the caret's row becomes the view's top
  // row, as far as the text reaches (a heading chosen in the outline).
  void set_cursor_range_at_top(CharSelection range);
  // Where the view's top lies in the text as the last draw left it: a byte
  // offset, between two row starts when a row is partly scrolled off (so
  // that a pane following this one moves smoothly), and whether the view is
  // at the text's start or end. Nothing before the first draw.
  struct ViewTop {
    double offset = 0;
    float scroll_y = 0;
    float view_height = 0;
    float to_end = 0;  // how much further down the view can scroll
    bool at_start = true;
    bool at_end = false;  // only when the text is taller than the view
  };
  std::optional<ViewTop> view_top();
  // Scrolls at the next draw so that byte `offset` (between row starts, as
  // view_top gives it) is at the view's top, as far as the text reaches,
  // and then `toward_end` (0 to 1) of the way from there to the end of the
  // scroll range; the caret stays where it is.
  void scroll_to_source(double offset, double toward_end = 0);
  void scroll_to_end();
  // Gives up the keyboard (another field takes it).
  void release_focus();
  // Carries out `action` at the next draw, as its shortcut would.
  void request_action(EditAction action) { requested_action_ = action; }
  // The context menu asked for in the last draw, once.
  std::optional<ContextRequest> take_context_request() { return std::exchange(context_request_, std::nullopt); }
  // A new document is in the buffer: caret at the start, view at the top.
  void reset();

  bool focused() const { return focused_; }
  // When the widget next needs a frame (caret blink, scrolling during a drag,
  // a scroll position that changed after the scrollbar was drawn);
  // +infinity while nothing is due.
  double next_wake_time() const;
  std::optional<CaretRect> caret_rect() const;

  // Screen position (top left of the caret slot) before character `index`, as
  // laid out by the last draw; nothing before the first draw.
  std::optional<ImVec2> screen_position(CharIndex index);
  // The text position under screen point `at` as the last draw laid the
  // text out, when the point is on the text (a picture dropped there);
  // nothing elsewhere, or when the text has changed since.
  std::optional<ByteOffset> offset_at(ImVec2 at);
  const FrameReport& last_frame() const { return report_; }
  const editor::TextLayout& layout() const { return layout_; }

  // Height of one row of text in the widget's font size.
  static float row_height(float font_size);

 private:
  struct Frame;
  enum class DragUnit { None, Char, Word, Line };

  void run(ImGuiID id, editor::TextBuffer& buffer, FrameInput& input, FontSet& fonts, const Palette& palette,
           Clipboard* clipboard, double time, const TextEditorOptions& options);
  // Brings the rows and the caret up to date with edits made to the buffer
  // since the last draw, by this widget or anyone else.
  void catch_up(Frame& f);
  // Takes the widget's own edit (or undo step), just made, into the rows.
  void absorb_own_edit(Frame& f);
  void apply_requested_range(Frame& f);

  // Editing (text_editor.cpp).
  ByteSelection selection() const { return {ByteOffset{anchor_}, ByteOffset{cursor_}}; }
  std::size_t sel_begin() const { return anchor_ < cursor_ ? anchor_ : cursor_; }
  std::size_t sel_end() const { return anchor_ < cursor_ ? cursor_ : anchor_; }
  // How a caret move treats the selection, the row end and the column kept
  // for Up and Down.
  enum class Select { Move, Extend };
  // A caret at a wrap point shows at the start of the next row, or at the
  // end of the row before (End, or a click past a row's end).
  enum class WrapSide { NextRow, RowEnd };
  static WrapSide wrap_side(bool at_row_end) { return at_row_end ? WrapSide::RowEnd : WrapSide::NextRow; }
  enum class Column { Forget, Keep };
  void move_to(Frame& f, std::size_t pos, Select select, WrapSide side = WrapSide::NextRow,
               Column column = Column::Forget);
  void replace(Frame& f, std::size_t pos, std::size_t length, std::string_view with, editor::EditKind kind);
  void insert(Frame& f, std::string_view with, editor::EditKind kind);
  void erase(Frame& f, std::size_t from, std::size_t to, editor::EditKind kind);
  // One edit of its own in the undo history, then the selection it names.
  void apply(Frame& f, const LocalEdit& edit);
  void copy(Frame& f);
  void cut(Frame& f);
  // Asks the clipboard for its text and pastes it, now or when it arrives.
  void start_paste(Frame& f, ClipboardKind kind);
  void collect_paste(Frame& f);
  void paste(Frame& f, std::string clip);
  void undo(Frame& f);
  void redo(Frame& f);
  void restore_selection(Frame& f, std::optional<ByteSelection> selection);
  void touch(double time);
  void refresh_chars(std::string_view text);

  // Input (text_editor_input.cpp).
  void handle_events(Frame& f, FrameInput& input);
  bool handle_key(Frame& f, const KeyPress& key);
  void handle_mouse(Frame& f, const MouseButtonEvent& e);
  void type_closing(Frame& f, const PairEdit& edit);
  void move_vertically(Frame& f, long rows, Select select);
  void drag_to(Frame& f, ImVec2 mouse);
  void extend_drag(std::size_t begin, std::size_t end);
  void update_drag(Frame& f);
  editor::TextLayout::Hit hit_at(Frame& f, ImVec2 screen);
  std::size_t page_rows() const;

  // Drawing (text_editor_draw.cpp).
  void set_scroll(Frame& f, float x, float y);
  void follow_caret(Frame& f);
  // Typewriter mode: the glide that brings the caret's row to the middle.
  void aim_at_middle(Frame& f);
  void glide(Frame& f);
  // The bytes of the caret's paragraph in view (focus mode), or nothing.
  std::optional<ParagraphRange> focus_range(Frame& f, std::size_t first, std::size_t end);
  void track_pairs(std::span<const editor::TextChange> changes);
  void scroll_to_offset(Frame& f, double offset, double toward_end);
  void draw_rows(Frame& f, const Palette& palette, FontSet& fonts);
  void draw_highlights(Frame& f, const Palette& palette, std::size_t first, std::size_t end);
  static std::span<const ByteRange> ranges_now(const Frame& f, std::span<const ByteRange> ranges,
                                               std::vector<ByteRange>& moved);
  void draw_underlines(Frame& f, const Palette& palette, FontSet& fonts, std::size_t first, std::size_t end);
  void perform(Frame& f, EditAction action);
  void draw_row_text(Frame& f, const editor::TextLayout::Row& row, ImVec2 at, ImU32 colour);
  // Bytes [begin, end) of `row`, from `x` in it, in `font`.
  void draw_row_piece(Frame& f, const editor::TextLayout::Row& row, std::size_t begin, std::size_t end, float x,
                      ImVec2 at, ImU32 colour, ImFont* font);
  // The visible rows in their styles: code backgrounds first, then the text.
  void draw_code_backgrounds(Frame& f, const Palette& palette, std::size_t first, std::size_t end);
  void draw_styled_row(Frame& f, const Palette& palette, FontSet& fonts, const editor::TextLayout::Row& row,
                       ImVec2 at, std::size_t& next_stretch);
  bool caret_visible(double time, const TextEditorOptions& options) const;

  editor::TextLayout layout_;
  // The buffer of the last draw and its revision the rows were brought up
  // to; a listing keeps its text in a buffer of its own.
  editor::TextBuffer* buffer_ = nullptr;
  std::uint64_t seen_revision_ = 0;
  editor::TextBuffer listing_;
  // Asked for between draws, applied at the next one.
  std::optional<CharSelection> requested_;
  bool requested_follow_ = false;
  bool seal_pending_ = false;
  std::optional<EditAction> requested_action_;
  std::optional<ContextRequest> context_request_;

  // Caret and selection, in bytes. A caret at a wrap point shows at the end of
  // the row before when at_row_end_ is set (End, or a click past a row's end).
  std::size_t anchor_ = 0, cursor_ = 0;
  bool at_row_end_ = false;
  std::optional<float> preferred_x_;  // Up/Down keep this column
  bool has_cursor_ = false;
  bool focused_ = false;
  bool read_only_ = false;
  bool blocked_ = false;

  // Published selection in characters, recounted after the caret moved.
  std::size_t anchor_chars_ = 0, cursor_chars_ = 0;
  bool chars_stale_ = false;

  // Mouse drag: the unit a double or triple click selects, and the range of
  // the unit first pressed.
  DragUnit drag_ = DragUnit::None;
  std::size_t drag_begin_ = 0, drag_end_ = 0;
  bool auto_scrolling_ = false;

  double now_ = 0;             // time of the current (or last) draw
  double last_activity_ = 0;   // the caret blink restarts here
  bool restart_blink_ = false;
  bool follow_caret_ = false;
  bool caret_to_top_ = false;  // the next follow puts the caret's row at the top
  bool scroll_to_top_ = false;
  // scroll_to_source: the offset (+infinity: the end) and the share toward the end.
  std::optional<std::pair<double, double>> requested_top_;
  long scroll_rows_ = 0;       // Page Up/Down: scroll by this many rows
  // Typewriter mode: the scroll position a glide is on its way to, where it
  // left the view last frame (moved since: the user scrolled, and the glide
  // stops), and how far past the text's end the view may scroll.
  std::optional<float> glide_to_;
  float glide_at_ = 0;
  float overscroll_ = 0;
  // Closing marks the widget typed, while the caret is between them.
  std::vector<AutoPair> pairs_;
  bool wants_frame_ = false;
  bool glyphs_pending_ = false;

  // Geometry of the last draw.
  ImGuiWindow* window_ = nullptr;
  ImVec2 view_min_{0, 0}, view_max_{0, 0};  // the text area on screen
  ImVec2 origin_{0, 0};                      // screen position of row 0, x 0
  float row_h_ = 17;
  bool drawn_ = false;

  std::optional<CaretRect> caret_rect_;
  std::vector<StyledStretch> styled_;  // the visible rows' styles, this draw
  SourceColours source_colours_{};      // of the look last drawn in
  const Palette* coloured_for_ = nullptr;
  ByteSelection offered_primary_{};
  bool primary_offered_ = false;
  std::string own_clipboard_, own_primary_;  // when no clipboard was handed in
  std::optional<Clipboard::Ticket> paste_ticket_;  // a paste on its way from another program
  FrameReport report_;
};

}  // namespace tl
