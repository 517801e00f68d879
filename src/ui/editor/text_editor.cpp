// The widget's state and its edits: the public operations, caret moves,
// replacing text with undo records, the clipboard, undo and redo. Input
// handling is in text_editor_input.cpp, drawing in text_editor_draw.cpp.
#include "ui/editor/text_editor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "contracts/clipboard.h"
#include "document/utf8.h"
#include "text/char_steps.h"
#include "ui/editor/text_editor_frame.h"

namespace tl {

using editor::EditKind;
using editor::Selection;
using editor::TextEdit;

float TextEditor::row_height(float font_size) { return std::ceil(font_size * 1.2f); }

std::optional<std::pair<std::size_t, std::size_t>> TextEditor::cursor_range() const {
  if (!has_cursor_) return std::nullopt;
  return std::pair{anchor_chars_, cursor_chars_};
}

void TextEditor::set_cursor_range(const std::string& text, std::size_t anchor, std::size_t cursor) {
  const std::size_t n = utf8::char_count(text);
  anchor = std::min(anchor, n);
  cursor = std::min(cursor, n);
  anchor_ = utf8::byte_offset(text, anchor);
  cursor_ = utf8::byte_offset(text, cursor);
  anchor_chars_ = anchor;
  cursor_chars_ = cursor;
  chars_stale_ = false;
  has_cursor_ = true;
  focused_ = true;
  at_row_end_ = false;
  preferred_x_.reset();
  drag_ = DragUnit::None;
  restart_blink_ = true;
  follow_caret_ = true;
  history_.seal();
}

void TextEditor::keep_cursor_range(const std::string& text, std::size_t anchor, std::size_t cursor) {
  if (!has_cursor_) return;
  const bool focused = focused_;
  set_cursor_range(text, anchor, cursor);
  focused_ = focused;
  follow_caret_ = false;
}

void TextEditor::replace_text(std::string& text, std::string new_text) {
  layout_.sync(text);
  // Only the part between the common head and tail changes, so that a
  // formatting command on a large document stores a few bytes of undo.
  const std::size_t old_size = text.size(), new_size = new_text.size();
  const std::size_t limit = std::min(old_size, new_size);
  std::size_t head = 0;
  constexpr std::size_t kChunk = 4096;  // memcmp whole chunks, then bytes
  while (head + kChunk <= limit && std::memcmp(text.data() + head, new_text.data() + head, kChunk) == 0) head += kChunk;
  while (head < limit && text[head] == new_text[head]) ++head;
  std::size_t tail = 0;
  while (tail + kChunk <= limit - head &&
         std::memcmp(text.data() + old_size - tail - kChunk, new_text.data() + new_size - tail - kChunk, kChunk) == 0)
    tail += kChunk;
  while (tail < limit - head && text[old_size - 1 - tail] == new_text[new_size - 1 - tail]) ++tail;
  auto inside_char = [](const std::string& s, std::size_t at) {
    return at < s.size() && utf8::is_continuation(static_cast<unsigned char>(s[at]));
  };
  while (head > 0 && (inside_char(text, head) || inside_char(new_text, head))) --head;
  while (tail > 0 && (inside_char(text, old_size - tail) || inside_char(new_text, new_size - tail))) --tail;
  const std::size_t removed = old_size - head - tail, inserted = new_size - head - tail;
  if (removed == 0 && inserted == 0) return;

  TextEdit edit{head, text.substr(head, removed), new_text.substr(head, inserted)};
  const Selection before = selection();
  auto map = [&](std::size_t p) {
    if (p <= head) return p;
    if (p >= head + removed) return p - removed + inserted;
    return head + inserted;
  };
  text = std::move(new_text);
  text_data_ = text.data();
  ++edits_;
  layout_.edited(text, head, removed, inserted);
  anchor_ = std::min(map(anchor_), text.size());
  cursor_ = std::min(map(cursor_), text.size());
  at_row_end_ = false;
  preferred_x_.reset();
  drag_ = DragUnit::None;
  history_.seal();
  history_.record(std::move(edit), before, selection(), EditKind::Other, now_);
  history_.seal();
  refresh_chars(text);
}

void TextEditor::reset(const std::string& text) {
  history_.clear();
  anchor_ = cursor_ = 0;
  anchor_chars_ = cursor_chars_ = 0;
  chars_stale_ = false;
  at_row_end_ = false;
  preferred_x_.reset();
  drag_ = DragUnit::None;
  layout_.rebuild(text);
  text_data_ = text.data();
  ++edits_;
  scroll_to_top_ = true;
}

void TextEditor::refresh_chars(std::string_view text) {
  const editor::LineIndex& index = layout_.index();
  auto chars_at = [&](std::size_t offset) {
    offset = std::min(offset, text.size());
    if (index.byte_count() != text.size()) return utf8::char_index(text, offset);
    const std::size_t line = index.line_at_byte(offset);
    const std::size_t start = std::min(index.line_start(line), offset);
    return index.line_start_char(line) + utf8::char_count(text.substr(start, offset - start));
  };
  anchor_chars_ = chars_at(anchor_);
  cursor_chars_ = anchor_ == cursor_ ? anchor_chars_ : chars_at(cursor_);
  chars_stale_ = false;
}

void TextEditor::touch(double time) {
  last_activity_ = time;
  restart_blink_ = false;
}

void TextEditor::move_to(Frame& f, std::size_t pos, bool extend, bool at_row_end, bool keep_column) {
  cursor_ = std::min(pos, f.view().size());
  if (!extend) anchor_ = cursor_;
  at_row_end_ = at_row_end;
  if (!keep_column) preferred_x_.reset();
  history_.seal();
  touch(f.time);
  follow_caret_ = true;
  chars_stale_ = true;
}

void TextEditor::replace(Frame& f, std::size_t pos, std::size_t length, std::string_view with, EditKind kind) {
  if (!f.editable()) return;
  std::string& text = *f.text;
  pos = std::min(pos, text.size());
  length = std::min(length, text.size() - pos);
  if (length == 0 && with.empty()) return;
  TextEdit edit{pos, text.substr(pos, length), std::string(with)};
  const Selection before = selection();
  text.replace(pos, length, with);
  text_data_ = text.data();
  ++edits_;
  layout_.edited(text, pos, length, with.size());
  anchor_ = cursor_ = pos + with.size();
  at_row_end_ = false;
  preferred_x_.reset();
  history_.record(std::move(edit), before, selection(), kind, f.time);
  touch(f.time);
  follow_caret_ = true;
  chars_stale_ = true;
}

void TextEditor::insert(Frame& f, std::string_view with, EditKind kind) {
  replace(f, sel_begin(), sel_end() - sel_begin(), with, kind);
}

void TextEditor::erase(Frame& f, std::size_t from, std::size_t to, EditKind kind) {
  if (from > to) std::swap(from, to);
  replace(f, from, to - from, {}, kind);
}

void TextEditor::copy(Frame& f) {
  if (anchor_ == cursor_) return;
  std::string selected(f.view().substr(sel_begin(), sel_end() - sel_begin()));
  if (f.clipboard)
    f.clipboard->set_text(selected);
  else
    own_clipboard_ = std::move(selected);
}

void TextEditor::cut(Frame& f) {
  if (anchor_ == cursor_ || !f.editable()) return;
  copy(f);
  erase(f, anchor_, cursor_, EditKind::Other);
}

void TextEditor::paste(Frame& f, std::string clip) {
  if (!f.editable()) return;
  // The document is always valid UTF-8 and never holds NUL.
  if (!utf8::is_valid(clip)) clip = utf8::lossy(clip);
  std::erase(clip, '\0');
  if (clip.empty()) return;
  history_.seal();
  insert(f, clip, EditKind::Other);
  history_.seal();
}

bool TextEditor::apply_step(Frame& f, const editor::UndoStep& step, bool forward) {
  std::string& text = *f.text;
  auto apply = [&](const TextEdit& e, const std::string& out, const std::string& in) {
    // The text may have been changed behind our back; never splice blindly.
    if (e.pos > text.size() || text.compare(e.pos, out.size(), out) != 0) return false;
    text.replace(e.pos, out.size(), in);
    layout_.edited(text, e.pos, out.size(), in.size());
    return true;
  };
  bool ok = true;
  if (forward) {
    for (const TextEdit& e : step.edits) ok = ok && apply(e, e.removed, e.inserted);
  } else {
    for (auto it = step.edits.rbegin(); it != step.edits.rend(); ++it) ok = ok && apply(*it, it->inserted, it->removed);
  }
  text_data_ = text.data();
  ++edits_;
  return ok;
}

void TextEditor::undo(Frame& f) { step_history(f, /*forward=*/false); }

void TextEditor::redo(Frame& f) { step_history(f, /*forward=*/true); }

// Takes one step back or forward and puts the selection where it was on
// that side of the step.
void TextEditor::step_history(Frame& f, bool forward) {
  if (!f.editable()) return;
  const editor::UndoStep* step = forward ? history_.redo() : history_.undo();
  if (!step) return;
  const Selection restore = forward ? step->after : step->before;
  if (!apply_step(f, *step, forward)) {
    history_.clear();
    return;
  }
  const std::string_view text = f.view();
  anchor_ = editor::floor_boundary(text, restore.anchor);
  cursor_ = editor::floor_boundary(text, restore.cursor);
  at_row_end_ = false;
  preferred_x_.reset();
  touch(f.time);
  follow_caret_ = true;
  chars_stale_ = true;
}

}  // namespace tl
