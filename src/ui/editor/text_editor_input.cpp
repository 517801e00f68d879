// The widget's input: key presses, committed text and mouse buttons from the
// frame's event list, and drags that follow ImGui's mouse position.
#include <utility>
#include <algorithm>
#include <cmath>
#include <tuple>

#include "contracts/clipboard.h"
#include "contracts/frame_input.h"
#include "document/utf8.h"
#include "imgui_internal.h"
#include "text/char_steps.h"
#include "ui/editor/text_editor.h"
#include "ui/editor/text_editor_frame.h"

namespace tl {

using editor::EditKind;

namespace {

// Committed text keeps tabs; other control characters are not typed.
std::string typed_text(const std::string& utf8_text) {
  // Ill-formed input is repaired before the filter below, which can then work byte by byte.
  std::string out = utf8::is_valid(utf8_text) ? utf8_text : utf8::lossy(utf8_text);
  std::erase_if(out, [](char c) {
    // Where char is signed, a byte such as 0xC3 is negative and would pass the `< 0x20` test; the
    // cast keeps it at 195. All bytes of multi-byte characters are 0x80 or above, so only ASCII
    // controls match and no character is cut apart.
    unsigned char b = static_cast<unsigned char>(c);
    return (b < 0x20 && b != '\t') || b == 0x7F;
  });
  return out;
}

// Half-open: a point on the right or bottom edge is outside, so two rectangles that share an edge
// never both claim it.
bool contains(ImVec2 min, ImVec2 max, float x, float y) { return x >= min.x && y >= min.y && x < max.x && y < max.y; }

}  // namespace

void TextEditor::handle_events(Frame& f, FrameInput& input) {
  const bool blocked = f.options->input_blocked;
  std::vector<std::size_t> consumed;
  // A key pressed with Ctrl (and without Alt, which AltGr layouts need for
  // text) is a command, never typing, even where the system still sends the
  // key's character along (digits on X11).
  const KeyPress* ctrl_key = nullptr;
  for (std::size_t i = 0; i < input.events.size(); ++i) {
    InputEvent& event = input.events[i];
    const KeyPress* before = std::exchange(ctrl_key, nullptr);
    if (auto* key = std::get_if<KeyPress>(&event)) {
      if (key->mods.ctrl && !key->mods.alt) ctrl_key = key;
      if (focused_ && !blocked && handle_key(f, *key)) consumed.push_back(i);
    } else if (auto* typed = std::get_if<TextInput>(&event)) {
      if (before && typed_by(*before, typed->utf8)) {
        consumed.push_back(i);
      } else if (focused_ && !blocked && f.editable()) {
        std::string text = typed_text(typed->utf8);
        const auto pair = f.options->wrap_selection_in_pairs && anchor_ != cursor_
                              ? wrap_in_pair(f.view(), sel_begin(), sel_end(), text)
                              : std::nullopt;
        const auto closing = !pair && f.options->close_brackets && anchor_ == cursor_
                                 ? type_with_pairs(f.view(), cursor_, text, pairs_)
                                 : std::nullopt;
        if (pair) apply(f, *pair);
        else if (closing) type_closing(f, *closing);
        else if (!text.empty()) insert(f, text, EditKind::Typing);
        consumed.push_back(i);
      }
    } else if (auto* button = std::get_if<MouseButtonEvent>(&event)) {
      if (!blocked) handle_mouse(f, *button);
    }
  }
  if (!pairs_.empty()) keep_pairs(pairs_, f.view(), cursor_);
  // Keys the widget acted on are taken out, so that nothing later in the
  // frame acts on them again.
  for (auto it = consumed.rbegin(); it != consumed.rend(); ++it)
    input.events.erase(input.events.begin() + static_cast<std::ptrdiff_t>(*it));
}

// A pair typed is one undo step of its own; a step over a closing mark
// only moves the caret, and the typing around it stays one step.
void TextEditor::type_closing(Frame& f, const PairEdit& edit) {
  if (edit.edit.with.empty() && edit.edit.begin == edit.edit.end) {
    anchor_ = cursor_ = std::min(edit.edit.cursor, f.view().size());
    at_row_end_ = false;
    preferred_x_.reset();
    touch(f.time);
    follow_caret_ = true;
    chars_stale_ = true;
    return;
  }
  apply(f, edit.edit);
  if (edit.opened) pairs_.push_back(*edit.opened);
}

// Going through handle_key gives menu actions the same rules as the keys: in a read-only text Cut
// and Paste fall through and do nothing, while Copy and SelectAll still work.
void TextEditor::perform(Frame& f, EditAction action) {
  auto shortcut = [](Key k) { return KeyPress{k, Modifiers{.ctrl = true}}; };
  switch (action) {
    case EditAction::Cut: handle_key(f, shortcut(Key::X)); break;
    case EditAction::Copy: handle_key(f, shortcut(Key::C)); break;
    case EditAction::Paste: handle_key(f, shortcut(Key::V)); break;
    case EditAction::SelectAll: handle_key(f, shortcut(Key::A)); break;
  }
}

bool TextEditor::handle_key(Frame& f, const KeyPress& key) {
  if (key.key == Key::Menu && !key.mods.ctrl && !key.mods.alt) {
    // Beside the caret's line, so that the menu covers neither the caret
    // nor the text it belongs to.
    if (const auto rect = caret_rect_)
      context_request_ =
          ContextRequest{ByteOffset{cursor_}, PopupAnchor{{rect->x, rect->y}, {rect->x, rect->y + rect->height}}};
    else
      context_request_ = ContextRequest{ByteOffset{cursor_}, PopupAnchor{view_min_, view_min_}};
    return true;
  }
  if (key.mods.alt || key.mods.super) return false;
  const bool ctrl = key.mods.ctrl, shift = key.mods.shift;
  const Select extend = shift ? Select::Extend : Select::Move;
  const std::string_view text = f.view();
  auto select_all = [&] {
    move_to(f, text.size(), Select::Move);
    anchor_ = 0;
    follow_caret_ = false;
  };
  if (!f.editable()) {
    if (ctrl && !shift && (key.key == Key::C || key.key == Key::Insert)) {
      copy(f);
      return true;
    }
    if (ctrl && !shift && key.key == Key::A) {
      select_all();
      return true;
    }
    return false;
  }
  const bool has_selection = anchor_ != cursor_;

  switch (key.key) {
    case Key::Left:
      if (!shift && has_selection) move_to(f, sel_begin(), Select::Move);
      else move_to(f, ctrl ? editor::prev_word_start(text, cursor_) : editor::prev_char(text, cursor_), extend);
      return true;
    case Key::Right:
      if (!shift && has_selection) move_to(f, sel_end(), Select::Move);
      else move_to(f, ctrl ? editor::next_word_end(text, cursor_) : editor::next_char(text, cursor_), extend);
      return true;
    case Key::Up:
      move_vertically(f, -1, extend);
      return true;
    case Key::Down:
      move_vertically(f, 1, extend);
      return true;
    case Key::PageUp:
    case Key::PageDown: {
      const long page = static_cast<long>(page_rows()) * (key.key == Key::PageUp ? -1 : 1);
      move_vertically(f, page, extend);
      scroll_rows_ += page;
      return true;
    }
    case Key::Home:
    case Key::End: {
      if (ctrl) {
        move_to(f, key.key == Key::Home ? 0 : text.size(), extend);
        return true;
      }
      // The visual row, as desktop editors do with wrapped lines.
      const auto place = layout_.place(text, cursor_, at_row_end_);
      const auto row = layout_.row(text, place.row);
      if (key.key == Key::Home) move_to(f, row.begin, extend);
      else move_to(f, row.end, extend, wrap_side(!row.last));
      return true;
    }
    case Key::Backspace:
      if (has_selection) erase(f, anchor_, cursor_, EditKind::Other);
      else if (auto both = !ctrl && f.options->close_brackets ? backspace_in_pair(text, cursor_, pairs_) : std::nullopt)
        apply(f, *both);
      else if (cursor_ > 0)
        erase(f, ctrl ? editor::prev_word_start(text, cursor_) : editor::prev_char(text, cursor_), cursor_,
              EditKind::Deleting);
      return true;
    case Key::Delete:
      if (shift && !ctrl) cut(f);
      else if (has_selection) erase(f, anchor_, cursor_, EditKind::Other);
      else if (cursor_ < text.size())
        erase(f, cursor_, ctrl ? editor::next_word_end(text, cursor_) : editor::next_char(text, cursor_),
              EditKind::Deleting);
      return true;
    case Key::Insert:
      if (ctrl && !shift) copy(f);
      else if (shift && !ctrl) start_paste(f, ClipboardKind::Clipboard);
      else return false;
      return true;
    case Key::Enter:
    case Key::KeypadEnter:
      if (ctrl) return false;
      // Shift+Enter is a plain line break, also inside a list.
      if (f.options->continue_lists && !shift) {
        if (auto edit = enter_in_list(text, sel_begin(), sel_end())) {
          apply(f, *edit);
          return true;
        }
      }
      insert(f, "\n", EditKind::Typing);
      return true;
    case Key::Tab:
      // Tab stays with the editor: it types a tab and never moves focus.
      if (ctrl) return false;
      if (f.options->continue_lists && has_selection) {
        if (auto edit = shift_lines(text, sel_begin(), sel_end(), shift)) {
          apply(f, *edit);
          return true;
        }
      }
      if (!shift) insert(f, "\t", EditKind::Typing);
      return true;
    case Key::A:
      if (!ctrl) return true;
      if (shift) return false;
      select_all();
      return true;
    case Key::C:
      if (!ctrl) return true;
      copy(f);
      return true;
    case Key::X:
      if (!ctrl) return true;
      cut(f);
      return true;
    case Key::V:
      if (!ctrl) return true;
      start_paste(f, ClipboardKind::Clipboard);
      return true;
    case Key::Z:
      if (!ctrl) return true;
      if (shift) redo(f);
      else undo(f);
      return true;
    case Key::Y:
      if (!ctrl) return true;
      if (shift) return false;
      redo(f);
      return true;
    default:
      break;
  }
  // Letters, digits and space type text (it arrives as TextInput); with Ctrl
  // they are somebody else's shortcut.
  const bool typing_key = (key.key >= Key::A && key.key <= Key::Num9) || key.key == Key::Space;
  return typing_key && !ctrl;
}

// One row less than fits, so that a row of context remains after paging: a view of 410 with rows
// of 20 gives 20 - 1 = 19. The minimum of 1 keeps paging moving in a very low view.
std::size_t TextEditor::page_rows() const {
  const float view_h = view_max_.y - view_min_.y;
  const long rows = static_cast<long>(view_h / row_h_) - 1;
  return rows < 1 ? 1 : static_cast<std::size_t>(rows);
}

// Moves by visual rows. The target is signed because it may lie above the text: from row 2, five
// rows up gives -3, which goes to offset 0; past the last row the caret goes to the end of the
// text.
void TextEditor::move_vertically(Frame& f, long rows, Select extend) {
  const std::string_view text = f.view();
  const auto place = layout_.place(text, cursor_, at_row_end_);
  const float x = preferred_x_ ? *preferred_x_ : place.x;
  const long target = static_cast<long>(place.row) + rows;
  if (target < 0) {
    move_to(f, 0, extend, WrapSide::NextRow, Column::Keep);
  } else if (static_cast<std::size_t>(target) >= layout_.row_count()) {
    move_to(f, text.size(), extend, WrapSide::NextRow, Column::Keep);
  } else {
    const auto hit = layout_.hit(text, static_cast<std::size_t>(target), x);
    move_to(f, hit.offset, extend, wrap_side(hit.at_row_end), Column::Keep);
  }
  // Keeps the x the run of moves began with, not the one reached: from x 120 through a row that
  // ends at 40, the next row is tried at 120 again.
  preferred_x_ = x;
}

editor::TextLayout::Hit TextEditor::hit_at(Frame& f, ImVec2 screen) {
  const float y = screen.y - origin_.y;
  long row = static_cast<long>(std::floor(y / row_h_));
  const long rows = static_cast<long>(layout_.row_count());
  // A pointer above or below the text counts as on the first or last row, which drags outside the
  // view rely on. The layout must have at least one row, or the clamp's bounds would cross.
  row = std::clamp(row, 0L, rows - 1);
  return layout_.hit(f.view(), static_cast<std::size_t>(row), screen.x - origin_.x);
}

void TextEditor::handle_mouse(Frame& f, const MouseButtonEvent& e) {
  const ImVec2 win_min = window_->Pos;
  const ImVec2 win_max{window_->Pos.x + window_->Size.x, window_->Pos.y + window_->Size.y};
  const bool in_window = f.hovered && contains(win_min, win_max, e.x, e.y);
  const bool in_text = in_window && contains(view_min_, view_max_, e.x, e.y);
  const std::string_view text = f.view();

  if (!e.down) {
    if (e.button == MouseButton::Left && drag_ != DragUnit::None) {
      drag_to(f, {e.x, e.y});
      drag_ = DragUnit::None;
    }
    return;
  }
  if (!in_window) {
    // A click anywhere else takes the focus away.
    if (focused_) f.buffer->seal_undo();
    focused_ = false;
    drag_ = DragUnit::None;
    return;
  }
  if (!focused_) f.buffer->seal_undo();
  focused_ = true;
  has_cursor_ = true;
  touch(f.time);
  if (!in_text) return;  // the scrollbar

  const auto hit = hit_at(f, {e.x, e.y});
  if (e.button == MouseButton::Left) {
    if (e.clicks >= 3) {
      const editor::LineIndex& index = layout_.index();
      const std::size_t line = index.line_at(ByteOffset{hit.offset});
      drag_begin_ = index.start<ByteOffset>(line).value;
      drag_end_ = std::min(drag_begin_ + index.line(line).bytes, text.size());
      move_to(f, drag_end_, Select::Move);
      anchor_ = drag_begin_;
      drag_ = DragUnit::Line;
    } else if (e.clicks == 2) {
      std::tie(drag_begin_, drag_end_) = editor::word_at(text, hit.offset);
      move_to(f, drag_end_, Select::Move);
      anchor_ = drag_begin_;
      drag_ = DragUnit::Word;
    } else {
      move_to(f, hit.offset, e.mods.shift ? Select::Extend : Select::Move, wrap_side(hit.at_row_end));
      drag_begin_ = drag_end_ = anchor_;
      drag_ = DragUnit::Char;
    }
    follow_caret_ = false;
  } else if (e.button == MouseButton::Right) {
    // The caret goes to the word clicked, unless the click is in the
    // selection, which the menu's Cut and Copy then act on.
    if (hit.offset < sel_begin() || hit.offset > sel_end() || anchor_ == cursor_)
      move_to(f, hit.offset, Select::Move, wrap_side(hit.at_row_end));
    follow_caret_ = false;
    context_request_ = ContextRequest{ByteOffset{hit.offset}, PopupAnchor{{e.x, e.y}, {e.x, e.y}}};
  } else if (e.button == MouseButton::Middle) {
    // X11 style: paste the primary selection where the pointer is.
    if (!f.editable()) return;
    move_to(f, hit.offset, Select::Move, wrap_side(hit.at_row_end));
    start_paste(f, ClipboardKind::Primary);
  }
}

// A drag that started on a word or a line selects whole words or lines: the
// unit first clicked stays selected, and the selection grows towards `begin`
// or `end` of the unit under the pointer.
void TextEditor::extend_drag(std::size_t begin, std::size_t end) {
  // With the word 10 to 15 clicked first, a pointer on 3 to 7 gives anchor 15 and caret 3; on 20
  // to 24 it gives anchor 10 and caret 24. The anchor changes sides so that the first word stays
  // covered.
  if (begin < drag_begin_) {
    anchor_ = drag_end_;
    cursor_ = begin;
  } else {
    anchor_ = drag_begin_;
    cursor_ = std::max(end, drag_end_);
  }
  at_row_end_ = false;
}

void TextEditor::drag_to(Frame& f, ImVec2 mouse) {
  const std::string_view text = f.view();
  const auto hit = hit_at(f, mouse);
  switch (drag_) {
    case DragUnit::None:
      return;
    case DragUnit::Char:
      cursor_ = hit.offset;
      at_row_end_ = hit.at_row_end;
      break;
    case DragUnit::Word: {
      auto [begin, end] = editor::word_at(text, hit.offset);
      extend_drag(begin, end);
      break;
    }
    case DragUnit::Line: {
      const editor::LineIndex& index = layout_.index();
      const std::size_t line = index.line_at(ByteOffset{hit.offset});
      const std::size_t begin = index.start<ByteOffset>(line).value;
      const std::size_t end = std::min(begin + index.line(line).bytes, text.size());
      extend_drag(begin, end);
      break;
    }
  }
  // The drag sets `cursor_` directly instead of through move_to, so the remembered column and the
  // other caret state are brought up to date here.
  preferred_x_.reset();
  touch(f.time);
  chars_stale_ = true;
}

void TextEditor::update_drag(Frame& f) {
  if (drag_ == DragUnit::None) return;
  ImVec2 mouse = ImGui::GetIO().MousePos;
  // Without a usable position this draw leaves the selection alone, and the drag goes on.
  if (!ImGui::IsMousePosValid(&mouse)) return;
  // Past an edge the view scrolls, faster the farther the pointer is.
  auto speed = [this](float distance) { return std::min(distance + row_h_, 20 * row_h_) * 10.0f; };
  float dx = 0, dy = 0;
  if (mouse.y < view_min_.y) dy = -speed(view_min_.y - mouse.y);
  else if (mouse.y > view_max_.y) dy = speed(mouse.y - view_max_.y);
  if (!f.wrap) {
    if (mouse.x < view_min_.x) dx = -speed(view_min_.x - mouse.x);
    else if (mouse.x > view_max_.x) dx = speed(mouse.x - view_max_.x);
  }
  if (dx != 0 || dy != 0) {
    auto_scrolling_ = true;
    // Scaling by the time since the last draw keeps the speed independent of the frame rate.
    const float t = static_cast<float>(f.dt);
    set_scroll(f, window_->Scroll.x + dx * t, window_->Scroll.y + dy * t);
  }
  // Runs even when the pointer rests, because scrolling brings other text under the same point and
  // the selection has to grow with it.
  drag_to(f, mouse);
}

}  // namespace tl
